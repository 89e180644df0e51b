#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/stock_position.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

class PlatformButton;
class QLineEdit;
class QPushButton;
class TrayService;

// Sets, changes or clears the stop-loss alert of one position: a price in yuan below which, or a fall
// from the average cost in percent beyond which, the application alerts. Closes with true after the
// server took the change; refusals and failures are told at the bottom of the window and keep what was
// typed. Its note promises the tray's flashing only where the program has a tray to flash.
class StopLossDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int contentWidth = 360;

    // Completes with true when a change was saved.
    static QCoro::Task<bool> open(QWidget *context, ApiService api, StockPosition position);

    // `tray` is the application's by default.
    StopLossDialog(QWidget *context, ApiService api, StockPosition position, TrayService *tray = nullptr);

    // What a save would send; the refusal message instead when the input is not acceptable. Both values
    // none: clear the alert.
    struct Values
    {
        std::optional<double> price;
        std::optional<double> ratio;
    };
    static std::expected<Values, QString> read(const QString &priceText, const QString &ratioText);

private:
    QWidget *buildContent(bool trayUsable);
    QCoro::Task<> save(bool clear);
    void setSaving(bool saving);

    ApiService m_api;
    StockPosition m_position;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_ratio = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_cancel = nullptr;
    PlatformButton *m_save = nullptr;
};
