#pragma once

#include <QObject>

#include <functional>

// Watches the whole application's keyboard for Control+V (key presses only, no repeats). When
// `takes` says so for the widget the key goes to, it starts `paste` and swallows the key, so that the
// focused field does not paste as well; otherwise the key goes on as usual. It watches from its
// creation until it is destroyed.
class PasteKeyFilter : public QObject
{
    Q_OBJECT
public:
    PasteKeyFilter(std::function<bool(QObject *target)> takes, std::function<void()> paste,
                   QObject *parent = nullptr);
    ~PasteKeyFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(QObject *target)> m_takes;
    std::function<void()> m_paste;
};
