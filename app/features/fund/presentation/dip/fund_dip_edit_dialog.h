#pragma once

#include "app_simple/services/api_service.h"
#include "features/fund/domain/fund_nav_reading.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <optional>

class PlatformButton;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates a periodic investment plan for one fund, or changes one: the amount of a period, the cycle
// with its execution day and the next pay date among the candidates of that cycle. It shows the fund's
// latest NAV and estimates the buy fee of a period. Closes with true once the server kept the plan.
class FundDipEditDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 480;
    static constexpr int dialogHeight = 560;

    // Completes with true after a save.
    static QCoro::Task<bool> open(QWidget *context, ApiService api, qint64 accountId, QString fundCode,
                                 QString fundName, std::optional<QJsonObject> plan = std::nullopt);

    // `plan` is the record of the plan to change as the list received it; none for a new plan.
    FundDipEditDialog(QWidget *context, ApiService api, qint64 accountId, QString fundCode, QString fundName,
                      std::optional<QJsonObject> plan);

private:
    QWidget *buildHeader();
    QWidget *buildForm();
    QPushButton *selectionRow(const QString &objectName, QLabel **text);
    QCoro::Task<> loadNav();
    QCoro::Task<> pickCycle();
    QCoro::Task<> pickDate();
    QCoro::Task<> save();
    void showNav();
    void showFeeLine();
    void showCycle();
    void showNextDate();

    // The plan is saved with the first; the fund's NAV is read with the second, which stops when the dialog
    // closes.
    ApiService m_api;
    ApiService m_reads;
    qint64 m_accountId;
    QString m_fundCode;
    QString m_fundName;
    std::optional<QJsonObject> m_plan;
    FundNavReading m_nav;
    QString m_cycleType = QStringLiteral("week");
    int m_executeDay = 1;
    std::optional<qint64> m_nextPayDate;

    QLabel *m_navValue = nullptr;
    QLabel *m_navChange = nullptr;
    QLabel *m_navDate = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_feeLine = nullptr;
    QLabel *m_cycleText = nullptr;
    QLabel *m_dateText = nullptr;
    PlatformButton *m_save = nullptr;
};
