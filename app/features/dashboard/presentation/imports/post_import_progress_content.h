#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class PostImportProgressController;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class Spinner;

// What the post-import progress shows of its run: the card with the ten steps, or, minimised, the small
// floating card with the running step. It follows the controller's changes.
class PostImportProgressContent : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cardWidth = 400;
    static constexpr int floatingWidth = 260;

    PostImportProgressContent(PostImportProgressController *controller, std::function<void()> onMinimize,
                              std::function<void()> onExpand, QWidget *parent = nullptr);

    void setMinimized(bool minimized);
    bool isMinimized() const { return m_minimized; }
    // The height the view needs at its width.
    int preferredHeight() const;

private:
    struct StepRow
    {
        QLabel *icon = nullptr;
        Spinner *spinner = nullptr;
        QLabel *label = nullptr;
        QLabel *running = nullptr;
    };

    QWidget *buildCard();
    QWidget *buildHeader();
    QWidget *buildStepList();
    QWidget *buildFooter();
    QWidget *buildFloating();
    QProgressBar *buildBar(const QString &objectName);
    void refresh();
    void refreshBar(QProgressBar *bar);
    void refreshStep(int step);

    QPointer<PostImportProgressController> m_controller;
    std::function<void()> m_onMinimize;
    std::function<void()> m_onExpand;
    bool m_minimized = false;

    QStackedWidget *m_modes = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_floating = nullptr;
    QLabel *m_headerIcon = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_minimizeChip = nullptr;
    QProgressBar *m_cardBar = nullptr;
    QList<StepRow> m_steps;
    QWidget *m_footer = nullptr;
    QLabel *m_floatingText = nullptr;
    QProgressBar *m_floatingBar = nullptr;
};
