#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The search field of the tab lists, 280 wide with a search icon, and beside it the control that
// empties it: a text button "清除" with a cross, or a cross alone. The clear control shows only while the
// search (the field's text trimmed) is not empty; an optional note shows in its place otherwise.
class SearchBox : public QWidget
{
    Q_OBJECT
public:
    enum class Clear { TextButton, Cross };

    SearchBox(const QString &hint, Clear clear, const QString &idleNote = {}, QWidget *parent = nullptr);

    // The field's text trimmed.
    QString search() const { return m_search; }
    QLineEdit *field() const { return m_field; }
    QPushButton *clearButton() const { return m_clear; }

signals:
    void searchChanged(const QString &search);

private:
    void onTextChanged(const QString &text);

    QLineEdit *m_field;
    QPushButton *m_clear;
    QLabel *m_note = nullptr;
    QString m_search;
};
