#pragma once

#include <QObject>

#include <functional>

class BlocRegistry;
class QWidget;

// Runs a start once, as soon as a widget sits under the root that provides the blocs. Pages and tabs are
// made before a navigator or a tab view places them there, so a look-up in their constructor finds nothing.
//
//     RootLink::onShow(this, [this](BlocRegistry &blocs) { attach(blocs.get<AuthBloc>()); });
//
// The link is the widget's child and goes once the start has run.
class RootLink : public QObject
{
    Q_OBJECT
public:
    using Start = std::function<void(BlocRegistry &blocs)>;

    // Tried at every show until the root is found (pages a navigator shows).
    static void onShow(QWidget *widget, Start start);
    // Tried whenever the widget is given a parent and at every show (tabs placed into a page that may
    // already be shown).
    static void onPlacedOrShown(QWidget *widget, Start start);
    // The same, tried first at once (a page made under a root that is already there).
    static void nowOrOnPlacedOrShown(QWidget *widget, Start start);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RootLink(QWidget *widget, bool whenPlaced, Start start);
    void tryStart();

    QWidget *m_widget;
    bool m_whenPlaced;
    Start m_start;
};
