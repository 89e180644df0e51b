/*
 * Supplies fixed contact texts; the initialiser is positional, so swapped strings would still
 * compile.
 */
#include "features/about/product_contacts.h"

ProductContacts ProductContacts::current()
{
    return {QStringLiteral("https://www.vornic.example.cn"), QStringLiteral("https://www.vornic.example.cn/manual"),
            QStringLiteral("bd@vornic.example.cn"), QStringLiteral("2025SR0917356")};
}
