#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;

// One held stock in the review dialog's table: its name, its buy indicators (the impulse mark first,
// then one switchable tag each), the "备注" box that its corner grip resizes between 32 and 200 pixels,
// with the remark limit's counter under it, and the plan menu tinted by the chosen plan. The row reports
// every change; the dialog keeps the data.
class ReviewStockRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minRemarkHeight = 32;
    static constexpr int maxRemarkHeight = 200;

    struct Content
    {
        QString stockName;
        QStringList indicators;
        bool impulse = false;
        QStringList switchedOff;
        QString addDescription;
        QString suggestion;
        int remarkHeight = minRemarkHeight;
    };

    // Made inside the table, which holds the rows' style sheet.
    ReviewStockRow(const Content &content, QWidget *parent);

    // The rows' looks, for the widget that holds them: the remark box's edge and the plan list tinted
    // by the plan chosen. One sheet there, rather than one per row, which Qt would parse and apply for
    // each row.
    static QString tableStyleSheet();

    QPlainTextEdit *remarkBox() const { return m_remark; }
    QComboBox *suggestionBox() const { return m_suggestion; }
    // Moves the remark box's lower edge by `dy`, kept within its bounds.
    void dragRemark(int dy);

signals:
    void indicatorToggled(const QString &indicator);
    void descriptionEdited(const QString &text);
    void suggestionChosen(const QString &suggestion);
    void remarkHeightChanged(int height);

private:
    QWidget *buildIndicators(const Content &content);
    QWidget *buildRemark(const Content &content);
    void buildSuggestion(const QString &suggestion);
    void tintSuggestion();

    QPlainTextEdit *m_remark = nullptr;
    QComboBox *m_suggestion = nullptr;
    int m_remarkHeight;
};
