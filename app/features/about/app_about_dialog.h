#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

// "关于我们": the product and its installed version, the feature overview with the manual update check,
// contact and support links, the legal notes and the disclaimer.
//
//     AppAboutDialog::open(this);   // from any screen; the dialog returns no value
class AppAboutDialog : public QWidget
{
    Q_OBJECT
public:
    static QCoro::Task<> open(QWidget *context);

    explicit AppAboutDialog(QWidget *parent = nullptr);

private:
    QWidget *buildHeader();
    QWidget *buildContent();
    QWidget *buildIntro(QWidget *parent);
    QWidget *buildFeatureCard(QWidget *parent);
    QWidget *buildContactCard(QWidget *parent);
    QWidget *buildLegalCard(QWidget *parent);
    QWidget *buildDisclaimerCard(QWidget *parent);
    QWidget *linkRow(const QString &glyph, const QString &title, const QString &subtitle, const QString &mark,
                     const QString &objectName, std::function<void()> action);

    QCoro::Task<> checkUpdate();
    void launchUrl(const QString &address);
    void copyEmail();
    QCoro::Task<> showKefu();
    void refreshLatestVersion();

    QLabel *m_latestVersion = nullptr;
};
