#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's web browser while it lives: every address of its schemes that the program hands
// to the desktop (QDesktopServices::openUrl) is kept in `opened` instead of being opened. A refusing stand-in
// is a desktop where no browser can be started: the program is told that nothing opened.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    enum class Answer { Opens, Refuses };

    explicit BrowserStandIn(QStringList schemes = {QStringLiteral("https")}, Answer answer = Answer::Opens);
    ~BrowserStandIn() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);

private:
    QStringList m_schemes;
};
