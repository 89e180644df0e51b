#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's web browser while it lives: every address of its schemes that the program hands
// to the desktop (QDesktopServices::openUrl) is kept in `opened` instead of being opened.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    explicit BrowserStandIn(QStringList schemes = {QStringLiteral("https")});
    ~BrowserStandIn() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);

private:
    QStringList m_schemes;
};
