/*
 * Drives an ImagePickerView through synthetic mouse, key and drag events and checks what a user
 * would see or what the view signals. Each test builds its own view from look(), shows it, then
 * finds the inner drop area and text label by object name, so those names are part of what the
 * tests rely on. Events go to the area, while clicks and drops are watched on the view, which
 * covers the forwarding between the two.
 */
#include "shared/widgets/file_drop_area.h"
#include "shared/widgets/image_picker_view.h"
#include "support/file_drop.h"
#include "support/test_main.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Only the frame style, the hint's behaviour and the fade differ between tests. The three texts
// are repeated literally in the checks below, so a change here has to be made there too.
ImagePickerView::Look look(bool dashed, bool hintWhileHovering, int fadeMsecs)
{
    return {.text = QStringLiteral("点击选择或拖动持仓截图到这里"),
            .hoverText = QStringLiteral("松开鼠标即可识别"),
            .hint = QStringLiteral("支持 PNG / JPG / WebP"),
            .icon = {},
            .hoverIcon = {},
            .hintWhileHovering = hintWhileHovering,
            .dashed = dashed,
            .hoverGround = AppTheme::hoverBackground(),
            .fadeMsecs = fadeMsecs};
}

} // namespace

class TstImagePickerView : public QObject
{
    Q_OBJECT

private slots:
    // Given each dialog's look, a file dragged over the area changes its line, hint and frame, and
    // they come back when it leaves.
    void aHoveringFileChangesTheAreaUntilItLeaves_data()
    {
        QTest::addColumn<bool>("dashed");
        QTest::addColumn<bool>("hintWhileHovering");
        QTest::addColumn<int>("fadeMsecs");
        // Values follow the column order: dashed, hintWhileHovering, fadeMsecs.
        QTest::newRow("holdings: dashed, at once") << true << true << 0;
        QTest::newRow("fund holdings: the hint goes") << false << false << 0;
        QTest::newRow("trades: a fade") << false << true << 150;
    }

    void aHoveringFileChangesTheAreaUntilItLeaves()
    {
        QFETCH(bool, dashed);
        QFETCH(bool, hintWhileHovering);
        QFETCH(int, fadeMsecs);
        auto *message = new QLabel;
        ImagePickerView view(look(dashed, hintWhileHovering, fadeMsecs), message);
        view.show();
        auto *area = view.findChild<FileDropArea *>(QStringLiteral("imageDropArea"));
        auto *text = view.findChild<QLabel *>(QStringLiteral("dropText"));
        // Stops the test before either pointer is used if an object name no longer matches.
        QVERIFY(area && text);
        // Joined to a width below, so the first row looks for "1px dashed" at rest and "2px
        // dashed" while hovering.
        const QString line = dashed ? QStringLiteral("dashed") : QStringLiteral("solid");
        QCOMPARE(text->text(), QStringLiteral("点击选择或拖动持仓截图到这里"));
        QVERIFY(area->styleSheet().contains(QStringLiteral("1px ") + line));
        QCOMPARE(area->height(), 280);

        // The event keeps only a pointer to the mime data, so it must outlive the event.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/x/shot.png"))});
        QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);

        QCOMPARE(text->text(), QStringLiteral("松开鼠标即可识别"));
        QCOMPARE(hintShown(view), hintWhileHovering);
        // The frame may arrive late, as in the row with a 150 ms fade, so it is polled for. The
        // text and hint are compared once, and so must change as soon as the event is handled.
        QTRY_VERIFY(area->styleSheet().contains(QStringLiteral("2px ") + line));

        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(area, &leave);
        QCOMPARE(text->text(), QStringLiteral("点击选择或拖动持仓截图到这里"));
        QVERIFY(hintShown(view));
        QTRY_VERIFY(area->styleSheet().contains(QStringLiteral("1px ") + line));
    }

    void theAreaReportsClicksAndDroppedPaths()
    {
        ImagePickerView view(look(false, true, 0), new QLabel);
        view.show();
        auto *area = view.findChild<FileDropArea *>(QStringLiteral("imageDropArea"));
        QSignalSpy clicked(&view, &ImagePickerView::clicked);
        QSignalSpy dropped(&view, &ImagePickerView::dropped);

        QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());
        FileDrop::drop(area, {QStringLiteral("/x/a.png"), QStringLiteral("/x/b.jpg")});

        // Two files in one drop make one signal, whose first argument lists both paths in the
        // order dropped.
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.first().first().toStringList(),
                 (QStringList{QStringLiteral("/x/a.png"), QStringLiteral("/x/b.jpg")}));
    }

    // A drag that carries no files (a piece of text) is not taken: the area stays as it is.
    void aDragWithoutFilesIsNotTaken()
    {
        ImagePickerView view(look(false, true, 0), new QLabel);
        view.show();
        auto *area = view.findChild<FileDropArea *>(QStringLiteral("imageDropArea"));
        QSignalSpy dropped(&view, &ImagePickerView::dropped);

        QMimeData mime;
        // The text looks like a path, but setText adds no URLs, so the drag still carries no file.
        mime.setText(QStringLiteral("/x/shot.png"));
        QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);

        QVERIFY(!enter.isAccepted());
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("dropText"))->text(),
                 QStringLiteral("点击选择或拖动持仓截图到这里"));
        QVERIFY(area->styleSheet().contains(QStringLiteral("1px solid")));
        QVERIFY(dropped.isEmpty());
    }

    // The area is in reach of the keyboard: it takes the focus, and Space or Enter opens the picker as a
    // click does; another key does not.
    void spaceOrEnterOnTheAreaClicks_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("space") << int(Qt::Key_Space) << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << 1;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0;
    }

    void spaceOrEnterOnTheAreaClicks()
    {
        QFETCH(int, key);
        QFETCH(int, clicks);
        ImagePickerView view(look(false, true, 0), new QLabel);
        view.show();
        // A widget has keyboard focus only in the active window, so the Tab step below depends on
        // this.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        auto *area = view.findChild<FileDropArea *>(QStringLiteral("imageDropArea"));
        QSignalSpy clicked(&view, &ImagePickerView::clicked);

        // Tab is used rather than setFocus, so the test also shows that the area is in the tab
        // order.
        QTest::keyClick(&view, Qt::Key_Tab);
        QTRY_VERIFY(area->hasFocus());
        QTest::keyClick(area, Qt::Key(key));

        QCOMPARE(clicked.size(), clicks);
    }

private:
    // Finds the hint by its text and returns false both when it is hidden and when no label has
    // that text. The check after the drag leaves expects true, so a changed text cannot pass
    // unnoticed. isVisible also needs the view itself to be shown.
    static bool hintShown(const ImagePickerView &view)
    {
        for (const QLabel *label : view.findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("支持 PNG / JPG / WebP"))
                return label->isVisible();
        }
        return false;
    }
};

VORNIC_TEST_MAIN(TstImagePickerView)
#include "tst_image_picker_view.moc"
