#include "features/account/presentation/account_list_page.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/text_badge.h"
#include "trade/records_page_rig.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QSignalSpy>

namespace {

const QString kAccountListPath = QStringLiteral("/account/list");
const QString statusPath = QStringLiteral("/api-account/batch/update-status");
const QString deletePath = QStringLiteral("/account/edit");

QJsonObject account(qint64 id, const QString &name, int status = 1)
{
    return QJsonObject{{"id", id},          {"accountName", name},     {"initialFund", 10000000},
                       {"currentMarketValue", 2500.5}, {"totalAsset", 12345.6}, {"commissionRate", 3},
                       {"minCommission", 5000}, {"status", status}};
}

} // namespace

class AccountListPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!rig.start())
            QSKIP(qPrintable(rig.fixture.errorString()));
        accounts = QJsonArray{account(1, QStringLiteral("主账户")), account(2, QStringLiteral("备用"), 0),
                              account(3, QStringLiteral("港股"))};
        rig.server().setHandler("GET", RecordsPageRig::api(kAccountListPath),
                                [this](const RecordedRequest &) { return FakeReply::envelope(accounts); });
        rig.server().setHandler("POST", RecordsPageRig::api(statusPath),
                                [](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        rig.server().setHandler("DELETE", RecordsPageRig::api(deletePath),
                                [](const RecordedRequest &) { return FakeReply::envelope(QJsonValue()); });
    }

    void cleanup() { rig.stop(); }

    void showsEveryAccountWithItsCells()
    {
        QJsonObject dated = account(4, QStringLiteral("新账户"));
        dated.insert("createTime", QDateTime(QDate(2024, 3, 5), QTime(9, 30)).toMSecsSinceEpoch());
        accounts.append(dated);
        open();
        QCOMPARE(rig.requests("GET", kAccountListPath).first().query.hasQueryItem(QStringLiteral("status")), false);
        QCOMPARE(table()->items().size(), 4);
        QCOMPARE(cell(0, 1), QStringLiteral("主账户"));
        QCOMPARE(cell(0, 2), QStringLiteral("¥10,000.000"));
        QCOMPARE(cell(0, 3), QStringLiteral("¥2,500.500"));
        QCOMPARE(cell(0, 4), QStringLiteral("¥12,345.600"));
        QCOMPARE(cell(0, 5), QStringLiteral("万3.00"));
        QCOMPARE(cell(0, 6), QStringLiteral("¥5.000"));
        QCOMPARE(cell(0, 8), QStringLiteral("-"));
        QCOMPARE(cell(3, 8), QStringLiteral("2024-03-05"));
        const QList<TextBadge *> badges = table()->findChildren<TextBadge *>();
        QStringList texts;
        for (const TextBadge *badge : badges)
            texts.append(badge->text());
        QVERIFY(texts.contains(QStringLiteral("禁用")));
        QCOMPARE(texts.count(QStringLiteral("启用")), 3);
    }

    void negativeAmountsLeadWithTheMinus()
    {
        QJsonObject losing = account(9, QStringLiteral("亏损"));
        losing.insert("totalAsset", -1.5);
        accounts = QJsonArray{losing};
        open();
        QCOMPARE(cell(0, 4), QStringLiteral("-¥1.500"));
    }

    void emptyListShowsItsTextAndKeepsTheBatchButtons()
    {
        accounts = QJsonArray{};
        open();
        auto *empty = page->findChild<QLabel *>(QStringLiteral("emptyAccounts"));
        QVERIFY(empty);
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("暂无账户数据，点击“新增账户”创建"));
        RecordsPageRig::click(button(QStringLiteral("batchEnable")));
        QCOMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：请先选择要操作的账户"));
    }

    void nothingTickedSendsNothing_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("enable") << QStringLiteral("batchEnable");
        QTest::newRow("disable") << QStringLiteral("batchDisable");
        QTest::newRow("delete") << QStringLiteral("batchDelete");
    }

    void nothingTickedSendsNothing()
    {
        QFETCH(QString, buttonName);
        open();
        RecordsPageRig::click(button(buttonName));
        QCOMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：请先选择要操作的账户"));
        QTest::qWait(50);
        QVERIFY(rig.requests("POST", statusPath).isEmpty());
        QVERIFY(rig.requests("DELETE", deletePath).isEmpty());
    }

    void headerBoxFollowsTheRows()
    {
        open();
        QCheckBox *all = page->findChild<QCheckBox *>(QStringLiteral("selectAllBox"));
        QVERIFY(all);
        for (const qint64 id : {1, 2, 3})
            rowBox(id)->click();
        QVERIFY(all->isChecked());
        rowBox(2)->click();
        QVERIFY(!all->isChecked());
        QCOMPARE(page->selectedIds(), (QList<qint64>{1, 3}));
        all->click();
        QCOMPARE(page->selectedIds(), (QList<qint64>{1, 2, 3}));
        QVERIFY(rowBox(2)->isChecked());
        all->click();
        QVERIFY(page->selectedIds().isEmpty());
    }

    void batchDisableSendsTheTickedIdsAndReloads()
    {
        open();
        rowBox(3)->click();
        rowBox(1)->click();
        RecordsPageRig::click(button(QStringLiteral("batchDisable")));
        QTRY_COMPARE(rig.requests("POST", statusPath).size(), 1);
        const QJsonObject body = rig.requests("POST", statusPath).first().jsonBody().toObject();
        QCOMPARE(body.value("ids").toArray(), (QJsonArray{3, 1}));
        QCOMPARE(body.value("status").toInt(), 0);
        QTRY_COMPARE(rig.requests("GET", kAccountListPath).size(), 2);
        QVERIFY(!rig.requests("GET", kAccountListPath).last().query.hasQueryItem(QStringLiteral("status")));
        QVERIFY(rig.notes().contains(QStringLiteral("账户批量禁用成功")));
        QVERIFY(page->selectedIds().isEmpty());
        QTRY_VERIFY(table()->isVisible());
    }

    void batchDeleteDisablesThenDeletesEachAfterConfirming()
    {
        open();
        for (const qint64 id : {2, 1, 3})
            rowBox(id)->click();
        QStringList successes;
        AccountBloc &bloc = rig.bloc<AccountBloc>();
        connect(&bloc, &BlocBase::stateChanged, this, [&successes, &bloc] {
            if (const auto *success = std::get_if<AccountOperationSuccess>(&bloc.state()))
                successes.append(success->message);
        });
        RecordsPageRig::click(button(QStringLiteral("batchDelete")));
        const QString warning = QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？");
        QTRY_VERIFY(RecordsPageRig::dialogWith(warning));
        QVERIFY(RecordsPageRig::answer(warning, QStringLiteral("确认删除")));
        QTRY_COMPARE(rig.requests("DELETE", deletePath).size(), 3);
        QCOMPARE(rig.requests("POST", statusPath).size(), 1);
        const QList<RecordedRequest> all = rig.server().requests();
        qsizetype statusAt = -1;
        QStringList deleted;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).path == RecordsPageRig::api(statusPath))
                statusAt = i;
            if (all.at(i).method == QStringLiteral("DELETE")) {
                QVERIFY(statusAt >= 0);
                deleted.append(all.at(i).queryValue(QStringLiteral("id")));
            }
        }
        QCOMPARE(deleted.size(), 3);
        QCOMPARE(QSet<QString>(deleted.cbegin(), deleted.cend()), (QSet<QString>{"2", "1", "3"}));
        // Equal states in a row reach the listeners once: the three deletes' answers may arrive as one.
        QTRY_VERIFY(successes.contains(QStringLiteral("账户删除成功")));
        QCOMPARE(successes.first(), QStringLiteral("账户批量禁用成功"));
        QTRY_VERIFY(rig.requests("GET", kAccountListPath).size() >= 2);
        QVERIFY(page->selectedIds().isEmpty());
    }

    void cancellingTheDeleteSendsNothing()
    {
        open();
        rowBox(1)->click();
        RecordsPageRig::click(button(QStringLiteral("batchDelete")));
        const QString warning = QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？");
        QTRY_VERIFY(RecordsPageRig::dialogWith(warning));
        QVERIFY(RecordsPageRig::answer(warning, QStringLiteral("取消")));
        QTest::qWait(50);
        QVERIFY(rig.requests("POST", statusPath).isEmpty());
        QVERIFY(rig.requests("DELETE", deletePath).isEmpty());
    }

    // A row's own "删除" acts on that row, whatever else is ticked.
    void rowDeleteRemovesItsOwnAccount()
    {
        open();
        rowBox(1)->click();
        auto *remove = RecordsPageRig::shown<QPushButton>(table(), QStringLiteral("account-3-Delete"));
        RecordsPageRig::click(remove);
        const QString warning = QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？");
        QVERIFY(RecordsPageRig::answerWhenShown(warning, QStringLiteral("确认删除")));
        QTRY_COMPARE(rig.requests("DELETE", deletePath).size(), 1);
        QCOMPARE(rig.requests("DELETE", deletePath).first().queryValue(QStringLiteral("id")), QStringLiteral("3"));
        QVERIFY(rig.requests("POST", statusPath).isEmpty());
    }

    void failedLoadOffersRetry()
    {
        rig.server().setReply("GET", RecordsPageRig::api(kAccountListPath),
                              FakeReply::envelope(QJsonValue(), 500, QStringLiteral("服务器繁忙")));
        open();
        QWidget *errorView = nullptr;
        QTRY_VERIFY((errorView = page->findChild<QWidget *>(QStringLiteral("accountErrorView"))) && errorView->isVisible());
        bool showsMessage = false;
        for (const QLabel *label : errorView->findChildren<QLabel *>())
            showsMessage = showsMessage || label->text().contains(QStringLiteral("服务器繁忙"));
        QVERIFY(showsMessage);
        RecordsPageRig::closeErrorDialogs();
        rig.server().setHandler("GET", RecordsPageRig::api(kAccountListPath),
                                [this](const RecordedRequest &) { return FakeReply::envelope(accounts); });
        QPushButton *retry = nullptr;
        for (QPushButton *candidate : errorView->findChildren<QPushButton *>())
            retry = candidate->text() == QStringLiteral("重试") ? candidate : retry;
        RecordsPageRig::click(retry);
        QTRY_COMPARE(table()->items().size(), 3);
        QTRY_VERIFY(table()->isVisible());
    }

private:
    void open()
    {
        page = rig.open(new AccountListPage, QStringLiteral("/account/list"));
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(rig.bloc<AccountBloc>().state())
                    || std::holds_alternative<AccountFailure>(rig.bloc<AccountBloc>().state()));
        QCoreApplication::processEvents();
    }

    FluentTable<Account> *table() const { return page->findChild<FluentTable<Account> *>(QStringLiteral("accountTable")); }

    QString cell(int row, int column) const
    {
        const QAbstractItemModel *model = table()->view()->model();
        return model->index(row, column).data(Qt::DisplayRole).toString();
    }

    QCheckBox *rowBox(qint64 id) const
    {
        return RecordsPageRig::shown<QCheckBox>(table(), QStringLiteral("rowBox-%1").arg(id));
    }

    QPushButton *button(const QString &name) const { return page->findChild<QPushButton *>(name); }

    RecordsPageRig rig;
    QJsonArray accounts;
    QPointer<AccountListPage> page;
};

VORNIC_TEST_MAIN(AccountListPageTest)
#include "tst_account_list_page.moc"
