#pragma once

#include <QWidget>

// Stands in for a screen that this build does not have yet; it shows the screen's name.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &screenName, QWidget *parent = nullptr);

    QString screenName() const { return m_screenName; }

private:
    QString m_screenName;
};
