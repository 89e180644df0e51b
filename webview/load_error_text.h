#pragma once

#include <QString>

class QWebEngineLoadingInfo;

// Why a page failed to load, in Chinese: the engine's own texts are English error codes or pieces of
// its error page's markup.
class LoadErrorText
{
public:
    static QString describe(const QWebEngineLoadingInfo &loading);
};
