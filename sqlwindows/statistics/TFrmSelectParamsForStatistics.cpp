#include "sqlwindows/statistics/TFrmSelectParamsForStatistics.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/messages/Messages.h"
#include "platform/data/Field.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/TDM.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kIdRole = Qt::UserRole;

} // namespace

TFrmSelectParamsForStatistics *FrmSelectParamsForStatistics = nullptr;

TFrmSelectParamsForStatistics::~TFrmSelectParamsForStatistics()
{
    if (FrmSelectParamsForStatistics == this)
        FrmSelectParamsForStatistics = nullptr;
}

TFrmSelectParamsForStatistics::TFrmSelectParamsForStatistics(QWidget *parent)
    : QDialog(parent)
{
    FrmSelectParamsForStatistics = this;
    setObjectName(QStringLiteral("FrmSelectParamsForStatistics"));
    setWindowTitle(QStringLiteral("Select Params For Statistics"));
    setMinimumWidth(351);
    resize(420, 520);
    auto *layout = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SearchPanel"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &TFrmSelectParamsForStatistics::filter);
    layout->addWidget(m_search);
    DBGridEhStatisticParams = new QListWidget(this);
    DBGridEhStatisticParams->setObjectName(QStringLiteral("DBGridEhStatisticParams"));
    layout->addWidget(DBGridEhStatisticParams, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &caption, auto handler) {
        auto *push = new QPushButton(caption, this);
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, handler);
        buttons->addWidget(push);
        return push;
    };
    button(QStringLiteral("All"), [this] { checkAll(Qt::Checked); });
    button(QStringLiteral("None"), [this] { checkAll(Qt::Unchecked); });
    button(QStringLiteral("Invert"), [this] { invert(); });
    button(QStringLiteral("Default"), [this] { checkDefault(); });
    buttons->addStretch(1);
    button(QStringLiteral("OK"), [this] {
        if (takeChoice())
            accept();
    })->setDefault(true);
    button(QStringLiteral("Cancel"), [this] { reject(); });
    layout->addLayout(buttons);

    MT_StatisticsParamsSaved.setObjectName(QStringLiteral("MT_StatisticsParamsSaved"));
    MT_StatisticsParamsSaved.addField({QStringLiteral("ID"), FieldKind::Integer});
    MT_StatisticsParamsSaved.addField({QStringLiteral("Name"), FieldKind::String, 500});
    MT_StatisticsParamsSaved.open();
    loadSaved();
}

QString TFrmSelectParamsForStatistics::fileName()
{
    return GetProgramSettingsDir() + QStringLiteral("Templates/StatisticsParams.xml");
}

void TFrmSelectParamsForStatistics::loadSaved()
{
    m_defaultChoicePending = !QFileInfo::exists(fileName());
    if (m_defaultChoicePending)
        return;
    try {
        TMemTableEhHelper::LoadFromXMLFile(MT_StatisticsParamsSaved, fileName());
    } catch (const Error &error) {
        // A damaged file was kept aside; the choice starts empty.
        ShowErrorMsg(error.message());
    }
}

QList<StatisticParam> TFrmSelectParamsForStatistics::savedParams() const
{
    QList<StatisticParam> params;
    for (int row = 0; row < MT_StatisticsParamsSaved.recordCount(); ++row)
        params.append({MT_StatisticsParamsSaved.valueAt(row, 0).toInt(), MT_StatisticsParamsSaved.valueAt(row, 1).toString()});
    return params;
}

QList<StatisticParam> TFrmSelectParamsForStatistics::chosenParams()
{
    if (m_defaultChoicePending)
        takeDefaultChoice();
    return savedParams();
}

void TFrmSelectParamsForStatistics::takeDefaultChoice()
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return;
    QList<StatisticParam> defaults;
    for (const int id : DefaultStatisticNumbers())
        defaults.append(StatisticParam{id, {}});
    OracleQuery query(&DM->OraSessionMain);
    try {
        // In the dialog's order: by name, as "Default" ticks them there.
        query.setSql(QStringLiteral("select statistic#, name from v$statname where statistic# in (&s) order by 2"));
        query.setMacro(QStringLiteral("s"), SessionStatistics::numberList(defaults));
        query.open();
        query.fetchAll();
    } catch (const OracleError &) {
        return; // the Statistics page says why when it reads the values
    }
    MT_StatisticsParamsSaved.emptyTable();
    for (query.first(); !query.eof(); query.next())
        MT_StatisticsParamsSaved.appendRow({int(query.field(0).asInteger()), query.field(1).asString()});
    m_defaultChoicePending = false;
}

bool TFrmSelectParamsForStatistics::prepare()
{
    if (DBGridEhStatisticParams->count() > 0)
        return true;
    OracleQuery query(DM ? &DM->OraSessionMain : nullptr);
    try {
        query.setSql(QStringLiteral("select statistic#, name from v$statname order by 2"));
        query.open();
        query.fetchAll();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return false;
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return false;
    }
    QSet<int> saved;
    for (const StatisticParam &param : savedParams())
        saved.insert(param.id);
    for (query.first(); !query.eof(); query.next()) {
        auto *item = new QListWidgetItem(query.field(1).asString(), DBGridEhStatisticParams);
        const int id = int(query.field(0).asInteger());
        item->setData(kIdRole, id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(saved.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
    if (m_defaultChoicePending)
        checkDefault();
    DBGridEhStatisticParams->setCurrentRow(0);
    return true;
}

void TFrmSelectParamsForStatistics::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!prepare()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmSelectParamsForStatistics::checkAll(Qt::CheckState state)
{
    for (int row = 0; row < DBGridEhStatisticParams->count(); ++row)
        DBGridEhStatisticParams->item(row)->setCheckState(state);
}

void TFrmSelectParamsForStatistics::invert()
{
    for (int row = 0; row < DBGridEhStatisticParams->count(); ++row) {
        QListWidgetItem *item = DBGridEhStatisticParams->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TFrmSelectParamsForStatistics::checkDefault()
{
    checkAll(Qt::Unchecked);
    for (int row = 0; row < DBGridEhStatisticParams->count(); ++row) {
        QListWidgetItem *item = DBGridEhStatisticParams->item(row);
        if (DefaultStatisticNumbers().contains(item->data(kIdRole).toInt()))
            item->setCheckState(Qt::Checked);
    }
}

bool TFrmSelectParamsForStatistics::takeChoice()
{
    m_search->clear();
    MT_StatisticsParamsSaved.emptyTable();
    for (int row = 0; row < DBGridEhStatisticParams->count(); ++row) {
        const QListWidgetItem *item = DBGridEhStatisticParams->item(row);
        if (item->checkState() == Qt::Checked)
            MT_StatisticsParamsSaved.appendRow({item->data(kIdRole).toInt(), item->text()});
    }
    try {
        QDir().mkpath(QFileInfo(fileName()).path());
        TMemTableEhHelper::SaveToXMLFile(MT_StatisticsParamsSaved, fileName());
        m_defaultChoicePending = false;
        return true;
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return false;
    }
}

void TFrmSelectParamsForStatistics::filter(const QString &text)
{
    for (int row = 0; row < DBGridEhStatisticParams->count(); ++row) {
        QListWidgetItem *item = DBGridEhStatisticParams->item(row);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}
