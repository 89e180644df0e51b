#include "core/utils/peer_text.h"
#include "domain/entities/account.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/search_list_popup.h"
#include "support/cut_row.h"
#include "support/test_main.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QString kLongName = QStringLiteral("长期持有的价值股").repeated(38).first(300);

// The popup shown, once it is.
SearchListPopup *shownPopup()
{
    SearchListPopup *popup = nullptr;
    const bool shown = QTest::qWaitFor([&popup] {
        popup = qobject_cast<SearchListPopup *>(QApplication::activePopupWidget());
        return popup && popup->isVisible();
    }, TestWait::limitMs);
    return shown ? popup : nullptr;
}

} // namespace

// Every choice among many, over whatever model: a name too long for the list is cut with "…" at its edge, with
// no sideways scroll bar, and shown whole where the pointer rests on it.
class TestSearchListPopup : public QObject
{
    Q_OBJECT

private slots:
    void aLongNameIsCutAndWholeInItsTip_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::newRow("the account picker") << QStringLiteral("accounts");
        QTest::newRow("the note editor's folder box") << QStringLiteral("folders");
    }

    void aLongNameIsCutAndWholeInItsTip()
    {
        QFETCH(QString, picker);
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *box = new ChoiceBox(&page);
        box->searchWhenLong(QStringLiteral("搜索目录"));
        layout->addWidget(box);
        page.resize(320, 80);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QString tip = kLongName;
        if (picker == u"accounts") {
            QList<Account> accounts;
            for (int id = 1; id <= 40; ++id) {
                Account account;
                account.id = id;
                account.accountName = id == 40 ? kLongName : QStringLiteral("账户%1").arg(id);
                accounts.append(account);
            }
            AccountPicker::open(box, accounts, 1, {});
        } else {
            // The folder box shows each folder cut as a peer's text is, and has no tooltip of its own.
            tip = PeerText::bounded(kLongName);
            QStringList folders{QStringLiteral("未分类")};
            for (int index = 1; index < 39; ++index)
                folders.append(QStringLiteral("目录%1").arg(index));
            box->addItems(folders + QStringList{tip});
            box->showPopup();
        }
        SearchListPopup *popup = shownPopup();
        QVERIFY(popup);
        // Last, where a list of rows of one size measures them.
        const QModelIndex row = popup->list()->model()->index(39, 0);
        const QString fault = CutRow::fault(popup->list(), row, PeerText::bounded(kLongName), tip);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        popup->close();
    }
};

VORNIC_TEST_MAIN(TestSearchListPopup)
#include "tst_search_list_popup.moc"
