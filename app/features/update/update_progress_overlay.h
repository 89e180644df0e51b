#pragma once

#include "features/update/pc_update_status.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;

// Floats over the window while an update downloads and after it is ready or has failed, following the
// update service: a small card at the bottom right, or a panel in the middle of the window. Made and
// removed through UpdateProgressHolder.
class UpdateProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    UpdateProgressOverlay(QWidget *window, PcUpdateStatus status, const QString &downloadUrl);

    bool isFloating() const { return m_floating; }
    PcUpdateStatus status() const { return m_status; }
    // "0%" up to "100%", rounded to whole numbers with halves away from zero.
    static QString percentText(double fraction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFloating(bool floating);
    void rebuild();
    void buildCard();
    void buildPanel();
    void buildProgress(bool withLine);
    void buildButtons(const QString &dismiss, const QString &action);
    void showProgress();
    void place();
    void retry();
    bool isFinished() const;

    QString m_downloadUrl;
    PcUpdateStatus m_status;
    bool m_floating = true;
    double m_fraction = 0;
    QString m_text;

    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_cardText = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_bar = nullptr;
};
