#pragma once

#include <QString>

// The product's own addresses that the About view shows: they belong to the product, not to a deployment.
struct ProductContacts
{
    QString website;
    QString manual;
    QString email;
    QString filingNumber;

    static ProductContacts current();
};
