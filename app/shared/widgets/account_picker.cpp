#include "shared/widgets/account_picker.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/account_list_model.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

const QSize kSize(300, 380);

} // namespace

AccountPicker *AccountPicker::open(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId,
                                   Chosen chosen)
{
    auto *picker = new AccountPicker(anchor, std::move(accounts), selectedId, std::move(chosen));
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - kSize.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - kSize.height())));
    }
    picker->move(at);
    picker->show();
    picker->m_search->setFocus();
    return picker;
}

AccountPicker::AccountPicker(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId,
                             Chosen chosen)
    : QFrame(anchor, Qt::Popup),
      m_model(new AccountListModel(this)),
      m_filtered(new QSortFilterProxyModel(this)),
      m_search(new QLineEdit(this)),
      m_list(new QListView(this)),
      m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("accountPicker"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    resize(kSize);
    const qsizetype count = accounts.size();
    m_model->setAccounts(std::move(accounts));
    m_filtered->setSourceModel(m_model);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_search->setObjectName(QStringLiteral("accountPickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索账户名称"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &AccountPicker::filter);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { choose(m_list->currentIndex()); });

    m_list->setObjectName(QStringLiteral("accountPickerList"));
    m_list->setModel(m_filtered);
    // Every row is one line of one font: the view measures one row, not forty thousand.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setTextElideMode(Qt::ElideRight);
    connect(m_list, &QListView::clicked, this, &AccountPicker::choose);
    connect(m_list, &QListView::activated, this, &AccountPicker::choose);
    if (selectedId) {
        const int row = m_model->rowOf(*selectedId);
        if (row >= 0) {
            const QModelIndex current = m_filtered->mapFromSource(m_model->index(row));
            m_list->setCurrentIndex(current);
            m_list->scrollTo(current, QAbstractItemView::PositionAtCenter);
        }
    }

    auto *caption = TextLabel::coloured(QStringLiteral("共 %1 个账户").arg(count), AppTheme::TextStyle::Caption,
                                        AppTheme::secondaryText(), this);
    caption->setObjectName(QStringLiteral("accountPickerCount"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(caption);
    layout->addWidget(m_list, 1);
}

// The first account found is the current one, which Enter chooses.
void AccountPicker::filter(const QString &text)
{
    m_filtered->setFilterFixedString(text.trimmed());
    if (m_filtered->rowCount() > 0)
        m_list->setCurrentIndex(m_filtered->index(0, 0));
}

void AccountPicker::choose(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const qint64 id = index.data(AccountListModel::idRole).toLongLong();
    const Chosen chosen = m_chosen;
    close();
    if (chosen)
        chosen(id);
}
