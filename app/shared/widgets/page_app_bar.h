#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar across the top of a full page: a back arrow (or nothing) at the start, the title, and the
// page's actions at the end. The back arrow pops the page from its navigator; with Leading::Automatic
// it is there only while the navigator has a page to go back to.
//
//     auto *bar = new PageAppBar(QStringLiteral("账户管理"));
//     bar->addAction(new PlatformButton(QStringLiteral("新增账户"), [this] { openEditor(); }));
class PageAppBar : public QWidget
{
    Q_OBJECT
public:
    enum class Leading { Automatic, Back, None };
    enum class TitlePlacement { Start, Centre };

    explicit PageAppBar(const QString &title, TitlePlacement placement = TitlePlacement::Start,
                        QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setLeading(Leading leading);
    // Added after the actions already there.
    void addAction(QWidget *action);
    // A close button at the very end that pops the page (its result none).
    QToolButton *addCloseButton();

    QToolButton *backButton() const { return m_back; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateBack();
    void popPage();

    QLabel *m_title;
    QToolButton *m_back;
    QHBoxLayout *m_actions;
    Leading m_leading = Leading::Automatic;
};
