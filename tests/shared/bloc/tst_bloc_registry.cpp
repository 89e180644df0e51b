#include "shared/bloc/bloc_registry.h"
#include "shared/widgets/overlay_dialog.h"
#include "support/test_main.h"

#include <QVBoxLayout>
#include <QTest>

namespace {

class CounterBloc : public QObject
{
};

} // namespace

class BlocRegistryTest : public QObject
{
    Q_OBJECT

private slots:
    // The root that holds the registry sits inside the window; a page shown in a dialog over that
    // window hangs off the window, not off the root, and still reaches the same blocs.
    void aPageInADialogFindsTheBlocsOfItsWindow()
    {
        QWidget window;
        auto *root = new QWidget(&window);
        auto *registry = new BlocRegistry(root);
        registry->provide<CounterBloc>([] { return new CounterBloc; });
        auto *screen = new QWidget(root);
        (new QVBoxLayout(&window))->addWidget(root);

        auto *dialog = new OverlayDialog(screen, {});
        auto *page = new QWidget;
        dialog->setPanel(page);

        QCOMPARE(BlocRegistry::find(screen), registry);
        QCOMPARE(BlocRegistry::find(page), registry);
        QCOMPARE(&BlocRegistry::of(page).get<CounterBloc>(), &registry->get<CounterBloc>());
    }

    void aWidgetUnderNoRootFindsNone()
    {
        QWidget alone;
        auto *child = new QWidget(&alone);
        QCOMPARE(BlocRegistry::find(child), nullptr);
    }
};

VORNIC_TEST_MAIN(BlocRegistryTest)
#include "tst_bloc_registry.moc"
