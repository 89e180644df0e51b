#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class QPushButton;

// Tells the user a newer version exists and offers the background download, or, for an optional update,
// to stop asking for the rest of the day.
//
//     const std::optional<bool> started = co_await UpdateDialog::show(this, forced, latest, notes);
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    // True after "后台更新", false after "今天不再提醒", none when dismissed otherwise.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, bool forced, QString latest, QString notes);

    UpdateDialog(bool forced, const QString &latest, const QString &notes, const QString &downloadUrl,
                 QWidget *parent = nullptr);

    std::optional<bool> choice() const { return m_choice; }

protected:
    void reject() override;

private:
    void skipToday();
    void startBackgroundUpdate();

    bool m_forced;
    QString m_downloadUrl;
    std::optional<bool> m_choice;
};
