#pragma once

#include <QString>

// The account name that the compact fund pages show in their titles and hand to the fund dialogs.
// Nothing in the application sets it, so it stays empty for the whole run and the pages fall back on
// their own wording ("默认").
const QString &compactAccountName();
