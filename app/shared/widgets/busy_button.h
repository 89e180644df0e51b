#pragma once

#include <QPushButton>

class Spinner;

// A button that shows a small white progress ring instead of its text while busy, and cannot be
// pressed then.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    BusyButton(const QString &text, int ringDiameter, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The text shown when not busy.
    void setLabel(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    Spinner *m_spinner;
    bool m_busy = false;
};
