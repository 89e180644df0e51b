#include "app_simple/import_dialog_rig.h"
#include "app_simple/widgets/holdings_recognize_dialog.h"
#include "app_simple/widgets/position_snapshot_dialog.h"
#include "features/fund/presentation/snapshot/fund_image_recognize_sub_dialog.h"
#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"
#include "features/fund/presentation/snapshot/fund_snapshot_row_card.h"
#include "support/after_first_shown.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"
#include "support/test_pictures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <memory>

// The two holdings snapshot dialogs, the stock account's and the fund account's, fill their rows from
// the recognition of a screenshot, sum the rows in their cards and save them. The recognition reads
// figures finer than a field keeps ("128.5321"): they are put in rounded to the field's decimals, so
// the cards count them and a save sends them, while a figure the user types stays read strictly.

namespace {

const QString kSnapshot = QStringLiteral("/account/snapshot");
const QString kQuotes = QStringLiteral("/dashboard/quotes");
const QString kRecognize = QStringLiteral("/stock/trade/ai/recognize-position");
const QString kFundSave = QStringLiteral("/stock/trade/fund/snapshot");

enum class SnapshotKind { Stock, Fund };

QJsonObject recognisedHolding(const QString &code, const QString &name, const char *first,
                              const QJsonValue &firstValue, const char *second, const QJsonValue &secondValue)
{
    return QJsonObject{{"stockCode", code},
                       {"stockName", name},
                       {QLatin1String(first), firstValue},
                       {QLatin1String(second), secondValue}};
}

QJsonObject stockHolding(const QString &code, const QString &name, const QJsonValue &quantity,
                         const QJsonValue &cost)
{
    return recognisedHolding(code, name, "holdQuantity", quantity, "averageCost", cost);
}

QJsonObject fundHolding(const QString &code, const QString &name, const QJsonValue &amount,
                        const QJsonValue &profit)
{
    return recognisedHolding(code, name, "amount", amount, "profit", profit);
}

// A snapshot dialog as the user drives it: the two figure fields of each recognised row, the cards
// and the save.
class SnapshotDriver
{
public:
    explicit SnapshotDriver(ImportDialogRig &rig) : m_rig(rig) {}
    virtual ~SnapshotDriver() = default;

    // Opens the dialog of an account that has no snapshot yet, once that is known.
    virtual void open() = 0;
    // Recognises a screenshot through the dialog's upload button.
    virtual void recognise(const QString &picture) = 0;
    // Quantity and cost, or amount and profit, of each recognised row in order.
    virtual QList<QLineEdit *> figureFields() const = 0;
    // The name of a recognised row's widget, and how many of them have been made.
    virtual QString rowName() const = 0;
    virtual qsizetype rowsMade() const = 0;
    virtual QStringList cards() const = 0;
    virtual void save() = 0;
    // The rows the save sent, in the request's own form; empty when nothing was sent.
    virtual QJsonArray sentRows() = 0;
    // The message under the rows.
    virtual QString message() const = 0;

protected:
    ImportDialogRig &m_rig;
};

// The stock account's dialog. The quote of 600519 is 130, so that the floating profit counts the costs.
class StockSnapshotDriver : public SnapshotDriver
{
public:
    using SnapshotDriver::SnapshotDriver;
    ~StockSnapshotDriver() override { delete m_dialog; }

    void open() override
    {
        m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot), FakeReply::envelope(QJsonValue()));
        m_rig.server().setReply("GET", ImportDialogRig::api(kQuotes),
                                FakeReply::envelope(QJsonObject{{"600519", 130}}));
        m_rig.server().setReply("POST", ImportDialogRig::api(kSnapshot),
                                FakeReply::envelope(QJsonObject{{"totalMarketValue", 1.0}}));
        PositionSnapshotDialog::Inputs inputs;
        inputs.accountId = 12;
        inputs.accountName = QStringLiteral("A股账户");
        PositionSnapshotDialog::run(ApiService(), inputs, m_rig.window.get());
        m_dialog = m_rig.window->findChild<PositionSnapshotDialog *>();
        QTRY_COMPARE(m_rig.server().answeredTo("GET", ImportDialogRig::api(kSnapshot)).size(), 1);
    }

    void recognise(const QString &picture) override
    {
        ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("上传持仓截图")));
        HoldingsRecognizeDialog *recognition = nullptr;
        QTRY_VERIFY((recognition = m_dialog->findChild<HoldingsRecognizeDialog *>()));
        QPointer<HoldingsRecognizeDialog> shown(recognition);
        ImportDialogRig::drop(recognition->findChild<FileDropArea *>("imageDropArea"), {picture});
        QTRY_VERIFY(!shown || !shown->isVisible());
    }

    QList<QLineEdit *> figureFields() const override
    {
        QList<QWidget *> rows = m_dialog->findChildren<QWidget *>(QStringLiteral("snapshotRow"));
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        QList<QLineEdit *> fields;
        for (QWidget *row : rows) {
            fields.append(row->findChild<QLineEdit *>(QStringLiteral("quantityField")));
            fields.append(row->findChild<QLineEdit *>(QStringLiteral("costField")));
        }
        return fields;
    }

    QString rowName() const override { return QStringLiteral("snapshotRow"); }
    qsizetype rowsMade() const override { return m_dialog->findChildren<QWidget *>(rowName()).size(); }

    QStringList cards() const override
    {
        return {ImportDialogRig::shown(m_dialog, QStringLiteral("marketValueCard")),
                ImportDialogRig::shown(m_dialog, QStringLiteral("floatingProfitCard"))};
    }

    void save() override
    {
        ImportDialogRig::type(m_dialog->findChild<QLineEdit *>(QStringLiteral("totalAssetField")),
                              QStringLiteral("50000"));
        ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("保存快照")));
    }

    QJsonArray sentRows() override
    {
        const QList<RecordedRequest> sent = m_rig.requestsTo("POST", kSnapshot);
        return sent.isEmpty() ? QJsonArray()
                              : sent.first().jsonBody().toObject().value("positions").toArray();
    }

    QString message() const override
    {
        return ImportDialogRig::shown(m_dialog, QStringLiteral("snapshotError"));
    }

private:
    QPointer<PositionSnapshotDialog> m_dialog;
};

// The fund account's dialog; it starts with one empty row, which a save passes over.
class FundSnapshotDriver : public SnapshotDriver
{
public:
    using SnapshotDriver::SnapshotDriver;
    ~FundSnapshotDriver() override { delete m_dialog; }

    void open() override
    {
        m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot), FakeReply::envelope(QJsonValue()));
        m_rig.server().setReply("GET", ImportDialogRig::api(kQuotes), FakeReply::envelope(QJsonObject{}));
        m_rig.server().setReply("POST", ImportDialogRig::api(kFundSave), FakeReply::envelope(true));
        m_dialog
            = new FundPositionSnapshotDialog(m_rig.window.get(), ApiService(), 5, QStringLiteral("基金账户"));
        m_dialog->show();
        QTRY_COMPARE(m_dialog->rows().size(), 1);
    }

    void recognise(const QString &picture) override
    {
        const qsizetype before = m_dialog->rows().size();
        ImportDialogRig::click(m_dialog->findChild<QPushButton *>(QStringLiteral("uploadButton")));
        FundImageRecognizeSubDialog *recognition = nullptr;
        QTRY_VERIFY((recognition = ShownWidgets::visibleDialog<FundImageRecognizeSubDialog>(
                         QStringLiteral("FundImageRecognizeSubDialog"))));
        ImportDialogRig::drop(recognition->findChild<FileDropArea *>("imageDropArea"), {picture});
        QTRY_VERIFY(m_dialog->rows().size() > before);
    }

    QList<QLineEdit *> figureFields() const override
    {
        QList<QLineEdit *> fields;
        for (FundSnapshotRowCard *row : m_dialog->rows().mid(1)) {
            fields.append(row->findChild<QLineEdit *>(QStringLiteral("amountField")));
            fields.append(row->findChild<QLineEdit *>(QStringLiteral("profitField")));
        }
        return fields;
    }

    QString rowName() const override { return QStringLiteral("fundSnapshotRow"); }
    // Every card but the empty one the dialog starts with.
    qsizetype rowsMade() const override { return m_dialog->rows().size() - 1; }

    QStringList cards() const override
    {
        return {ShownWidgets::labelText(m_dialog, QStringLiteral("totalMarketValue")),
                ShownWidgets::labelText(m_dialog, QStringLiteral("floatingProfit"))};
    }

    void save() override
    {
        ImportDialogRig::click(m_dialog->findChild<QPushButton *>(QStringLiteral("saveButton")));
    }

    QJsonArray sentRows() override
    {
        const QList<RecordedRequest> sent = m_rig.requestsTo("POST", kFundSave);
        return sent.isEmpty() ? QJsonArray() : sent.first().jsonBody().toObject().value("items").toArray();
    }

    QString message() const override
    {
        auto *text = m_dialog->findChild<QLabel *>(QStringLiteral("errorText"));
        return text->isVisibleTo(m_dialog) ? text->text() : QString();
    }

private:
    QPointer<FundPositionSnapshotDialog> m_dialog;
};

} // namespace

Q_DECLARE_METATYPE(SnapshotKind)

class TestSnapshotRecognisedFigures : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY2(m_rig.start(), qPrintable(m_rig.fixture.errorString())); }
    void cleanup() { m_rig.stop(); }

    void recognisedFiguresAreSummedAndSavedAsTheirFieldsKeepThem_data();
    void recognisedFiguresAreSummedAndSavedAsTheirFieldsKeepThem();
    void recognisedRowsComeABatchPerTurn_data();
    void recognisedRowsComeABatchPerTurn();

private:
    ImportDialogRig m_rig;
};

void TestSnapshotRecognisedFigures::recognisedFiguresAreSummedAndSavedAsTheirFieldsKeepThem_data()
{
    QTest::addColumn<SnapshotKind>("dialog");
    QTest::addColumn<QJsonArray>("recognised");
    // What the user then types into one of the recognised figure fields (counted over all rows).
    QTest::addColumn<int>("typedField");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("cards");
    // What a save sends, or (when empty) the message that refuses it.
    QTest::addColumn<QJsonArray>("saved");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("stock: costs of four and six decimals")
        << SnapshotKind::Stock
        << QJsonArray{stockHolding("600519", "贵州茅台", 100, 128.5321),
                      stockHolding("600036", "招商银行", "200.0000", "35.123456")}
        << -1 << QString()
        << QStringList{"100", "128.532", "200", "35.123"}
        // 100 x 130 + 200 x 35.123 against 100 x 128.532 + 200 x 35.123
        << QStringList{"¥ 20024.60", "¥ 146.80"}
        << QJsonArray{QJsonObject{{"stockCode", "600519"},
                                  {"stockName", "贵州茅台"},
                                  {"holdQuantity", 100},
                                  {"averageCost", 128.532}},
                      QJsonObject{{"stockCode", "600036"},
                                  {"stockName", "招商银行"},
                                  {"holdQuantity", 200},
                                  {"averageCost", 35.123}}}
        << QString();
    QTest::newRow("stock: a typed cost of four decimals")
        << SnapshotKind::Stock << QJsonArray{stockHolding("600519", "贵州茅台", 100, 128.5)} << 1
        << "128.5321" << QStringList{"100", "128.5321"} << QStringList{"¥ 13000.00", "--"} << QJsonArray()
        << "第1行的成本价最多保留三位小数";
    QTest::newRow("stock: a typed quantity with an exponent")
        << SnapshotKind::Stock << QJsonArray{stockHolding("600036", "招商银行", 100, 35.5)} << 0 << "1e3"
        << QStringList{"1e3", "35.5"} << QStringList{"--", "--"} << QJsonArray()
        << "第1行的持仓数量须为大于0的整数";
    QTest::newRow("fund: amounts and profits of four and six decimals")
        << SnapshotKind::Fund
        << QJsonArray{fundHolding("110011", "易方达优质", 2000.123456, "-150.5678"),
                      fundHolding("005827", "易方达蓝筹", "1000.1049", 0.0049)}
        << -1 << QString() << QStringList{"2000.12", "-150.57", "1000.1", "0"}
        << QStringList{"¥ 3000.22", "¥ -150.57"}
        << QJsonArray{QJsonObject{{"stockCode", "110011"},
                                  {"stockName", "易方达优质"},
                                  {"amount", 2000.12},
                                  {"profit", -150.57}},
                      QJsonObject{{"stockCode", "005827"},
                                  {"stockName", "易方达蓝筹"},
                                  {"amount", 1000.1},
                                  {"profit", 0}}}
        << QString();
    QTest::newRow("fund: a typed amount of three decimals")
        << SnapshotKind::Fund << QJsonArray{fundHolding("110011", "易方达优质", 2000, 10)} << 0 << "2000.123"
        << QStringList{"2000.123", "10"} << QStringList{"--", "¥ 10.00"} << QJsonArray()
        << "第 2 行持有金额最多保留两位小数";
    QTest::newRow("fund: a typed profit that is no number")
        << SnapshotKind::Fund << QJsonArray{fundHolding("110011", "易方达优质", 2000, 10)} << 1 << "abc"
        << QStringList{"2000", "abc"} << QStringList{"¥ 2000.00", "--"} << QJsonArray()
        << "第 2 行请输入正确的持有收益";
}

// Given a recognition that reads figures finer than the fields keep, or a figure the user then types
// that cannot be read, when the rows are shown and saved, then the fields hold the rounded figures, the
// cards sum them (or say with "--" that they cannot), and the save sends them or refuses what was typed.
void TestSnapshotRecognisedFigures::recognisedFiguresAreSummedAndSavedAsTheirFieldsKeepThem()
{
    QFETCH(SnapshotKind, dialog);
    QFETCH(QJsonArray, recognised);
    QFETCH(int, typedField);
    QFETCH(QString, typed);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, cards);
    QFETCH(QJsonArray, saved);
    QFETCH(QString, refusal);
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", recognised}}));
    std::unique_ptr<SnapshotDriver> driver;
    if (dialog == SnapshotKind::Stock)
        driver = std::make_unique<StockSnapshotDriver>(m_rig);
    else
        driver = std::make_unique<FundSnapshotDriver>(m_rig);
    driver->open();
    if (QTest::currentTestFailed())
        return;

    driver->recognise(m_rig.file(QStringLiteral("holdings.png"), TestPictures::encoded("PNG")));
    QTRY_COMPARE(driver->figureFields().size(), fields.size());
    if (typedField >= 0)
        ImportDialogRig::type(driver->figureFields().at(typedField), typed);

    QStringList shown;
    for (const QLineEdit *field : driver->figureFields())
        shown.append(field->text());
    QCOMPARE(shown, fields);
    QTRY_COMPARE(driver->cards(), cards);

    driver->save();
    if (refusal.isEmpty()) {
        QTRY_COMPARE(driver->sentRows(), saved);
        return;
    }
    QTRY_COMPARE(driver->message(), refusal);
    QCOMPARE(driver->sentRows(), QJsonArray());
}

void TestSnapshotRecognisedFigures::recognisedRowsComeABatchPerTurn_data()
{
    QTest::addColumn<SnapshotKind>("dialog");
    QTest::addColumn<bool>("saveAtOnce");
    QTest::newRow("stock: waits") << SnapshotKind::Stock << false;
    QTest::newRow("stock: saves at once") << SnapshotKind::Stock << true;
    QTest::newRow("fund: waits") << SnapshotKind::Fund << false;
    QTest::newRow("fund: saves at once") << SnapshotKind::Fund << true;
}

// Given a recognition of two hundred holdings, then the first rows are made and shown at once and the
// others come over later turns, the cards summing every holding from the start; a save pressed before they
// have all come sends every holding, in order.
void TestSnapshotRecognisedFigures::recognisedRowsComeABatchPerTurn()
{
    QFETCH(SnapshotKind, dialog);
    QFETCH(bool, saveAtOnce);
    const int count = 200;
    const bool stock = dialog == SnapshotKind::Stock;
    QJsonArray recognised;
    for (int index = 0; index < count; ++index) {
        const QString name = QStringLiteral("持仓%1").arg(index);
        recognised.append(stock ? stockHolding(QString::number(600000 + index), name, 100, 10)
                                : fundHolding(QString::number(100000 + index), name, 1000 + index, 1));
    }
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", recognised}}));
    std::unique_ptr<SnapshotDriver> driver;
    if (stock)
        driver = std::make_unique<StockSnapshotDriver>(m_rig);
    else
        driver = std::make_unique<FundSnapshotDriver>(m_rig);
    driver->open();
    if (QTest::currentTestFailed())
        return;
    qsizetype madeAtFirst = -1;
    QStringList cardsAtFirst;
    AfterFirstShown firstShown(driver->rowName(), [&] {
        madeAtFirst = driver->rowsMade();
        cardsAtFirst = driver->cards();
        if (saveAtOnce)
            driver->save();
    });

    driver->recognise(m_rig.file(QStringLiteral("holdings.png"), TestPictures::encoded("PNG")));

    QTRY_VERIFY2(firstShown.looked(), "no recognised row was shown");
    QVERIFY2(madeAtFirst > 0 && madeAtFirst < count, qPrintable(QString::number(madeAtFirst)));
    // 200 x 100 x 10, or the amounts 1000 to 1199 and a profit of 1 each.
    QCOMPARE(cardsAtFirst.constFirst(), stock ? QStringLiteral("¥ 200000.00") : QStringLiteral("¥ 219900.00"));
    if (!saveAtOnce) {
        QTRY_COMPARE(driver->rowsMade(), count);
        QTRY_VERIFY(driver->figureFields().constLast()->isVisible());
        QCOMPARE(driver->figureFields().constLast()->text(), stock ? QStringLiteral("10") : QStringLiteral("1"));
        return;
    }
    QTRY_COMPARE(driver->sentRows().size(), count);
    QJsonArray expected;
    for (const QJsonValue &holding : std::as_const(recognised)) {
        QJsonObject sent = holding.toObject();
        if (!stock)
            sent = QJsonObject{{"stockCode", sent["stockCode"]}, {"stockName", sent["stockName"]},
                               {"amount", sent["amount"]}, {"profit", sent["profit"]}};
        expected.append(sent);
    }
    QCOMPARE(driver->sentRows(), expected);
}

VORNIC_TEST_MAIN(TestSnapshotRecognisedFigures)
#include "tst_snapshot_recognised_figures.moc"
