#pragma once

#include "app_simple/services/api_error.h"
#include "core/network/ordered_json_object.h"
#include "shared/widgets/floating_note.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <expected>
#include <functional>
#include <optional>

class QLabel;
class PlatformButton;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TransientMessageBar;

// The screen the stock and single-fund trade import pages share: a title bar with a close button,
// the security's line, "上传交易截图" and "添加交易记录", an optional summary, a hint, the scrolling
// list of rows (or a line saying there are none) and "确认导入" at the bottom. The page owns the
// rows and says what the buttons do; messages show for two seconds.
class TradeImportFrame : public QWidget
{
    Q_OBJECT
public:
    TradeImportFrame(const QString &title, const QString &subject, const QString &hint, QWidget *parent = nullptr);

    QPushButton *uploadButton() const { return m_upload; }
    QPushButton *addButton() const { return m_add; }
    PlatformButton *importButton() const { return m_import; }
    QLabel *summary() const { return m_summary; }

    // The two action buttons share the row's width instead of keeping theirs.
    void stretchActions();
    // Rows go to the end of the list.
    void appendRow(QWidget *row);
    // The widget the rows lie in.
    QWidget *rowParent() const;
    // Shows the list, or the line about an empty list.
    void setRowCount(int count);
    void setUploading(bool uploading);
    void setImporting(bool importing);
    void showMessage(const QString &message, FloatingNote::Tone tone = FloatingNote::Tone::Plain);

    // What an import reads of the row at an index: its item, or the ending of its first problem.
    using ItemAt = std::function<std::expected<OrderedJsonObject, QString>(qsizetype index)>;
    // The import items of `count` rows, checked in order; none after showing "请先添加交易记录" or the first
    // row's problem ("第 N 行…").
    std::optional<QList<OrderedJsonObject>> importItems(qsizetype count, const ItemAt &itemAt);
    // Says how the import ended and, after a success, closes `page` with true. False after a failure.
    bool reportImport(QWidget *page, const ApiResult<bool> &sent);

private:
    QWidget *buildActions();
    QWidget *buildList();
    QWidget *buildBottomBar();

    QPushButton *m_upload = nullptr;
    QPushButton *m_add = nullptr;
    PlatformButton *m_import = nullptr;
    QLabel *m_summary = nullptr;
    QStackedWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    TransientMessageBar *m_messages = nullptr;
};
