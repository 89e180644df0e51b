#pragma once

class QWidget;

// The views a list or a tab shows in place of its rows: while it loads, when it is empty, when it failed.
// Each is its content in the middle of a view of its own.
class StateView
{
public:
    // `content` at its natural size in the middle of a new view.
    static QWidget *centred(QWidget *content);
    // The loading view: a spinner in the middle.
    static QWidget *loading();
};
