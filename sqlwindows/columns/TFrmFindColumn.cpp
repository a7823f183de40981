#include "sqlwindows/columns/TFrmFindColumn.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

namespace {

constexpr int ListRows = 10;

} // namespace

TFrmFindColumn::TFrmFindColumn(const QStringList &captions, QWidget *parent)
    : TBaseForm(parent)
    , MTColumns(new QStringListModel(this))
    , m_columns(new QComboBox(this))
{
    setObjectName(QStringLiteral("FrmFindColumn"));
    setWindowTitle(QStringLiteral("Find Column In Grid"));
    QStringList sorted = captions;
    sorted.sort(Qt::CaseInsensitive);
    sorted.removeDuplicates();
    MTColumns->setStringList(sorted);

    m_columns->setObjectName(QStringLiteral("CBColumns"));
    m_columns->setEditable(true);
    m_columns->setInsertPolicy(QComboBox::NoInsert);
    m_columns->setModel(MTColumns);
    m_columns->setMaxVisibleItems(ListRows);
    m_columns->setCurrentIndex(-1);
    m_columns->setMinimumWidth(260);
    auto *completer = new QCompleter(MTColumns, m_columns);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(ListRows);
    m_columns->setCompleter(completer);

    auto *search = new QPushButton(QStringLiteral("Search"), this);
    search->setObjectName(QStringLiteral("BSearch"));
    search->setDefault(true);
    connect(search, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_columns->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Column:"), this));
    layout->addWidget(m_columns, 1);
    layout->addWidget(search);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFrmFindColumn::columnName() const
{
    return m_columns->currentText().trimmed();
}

std::optional<QString> TFrmFindColumn::Execute(const QStringList &captions, QWidget *parent)
{
    TFrmFindColumn dialog(captions, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.columnName();
}
