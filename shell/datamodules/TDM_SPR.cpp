#include "shell/datamodules/TDM_SPR.h"

#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "shell/datamodules/TDM.h"

TDM_SPR *DM_SPR = nullptr;

namespace {

SelectedRows select(const QString &sql)
{
    if (!DM)
        throw OracleError::fromCode(1012, QStringLiteral("not logged on"));
    SqlCommand command;
    command.setSql(sql);
    return SelectAllRows(DM->OraSessionMain, command);
}

// Reads `sql` as the safe open does: an error is shown and ends the action.
SelectedRows selectSafe(const QString &sql)
{
    try {
        return select(sql);
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
}

QStringList firstColumn(const SelectedRows &selected)
{
    QStringList values;
    for (const DriverRow &row : selected.rows)
        values.append(row.value(0).toString());
    return values;
}

const QString kGrantedRoles = QStringLiteral("select granted_role role from sys.user_role_privs order by 1");

} // namespace

TDM_SPR::TDM_SPR(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM_SPR"));
    DM_SPR = this;
}

TDM_SPR::~TDM_SPR()
{
    if (DM_SPR == this)
        DM_SPR = nullptr;
}

void TDM_SPR::OpenUsers()
{
    if (m_users)
        return;
    m_users = selectSafe(QStringLiteral("select username from sys.all_users"));
    UpdateUsersList();
}

void TDM_SPR::UpdateUsersList()
{
    UsersList = m_users ? firstColumn(*m_users) : QStringList();
}

QString TDM_SPR::UsersListWithPublic()
{
    if (!m_users || m_users->rows.isEmpty())
        UsersList.clear();
    QStringList lines = UsersList;
    lines.append(QStringLiteral("PUBLIC"));
    return lines.join(QLatin1Char('\n')).trimmed();
}

QString TDM_SPR::GetUsersAndRoles()
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return {};
    OpenUsers();
    if (!m_roles)
        LoadRolesList();
    QStringList all = firstColumn(*m_users) + firstColumn(*m_roles);
    all.sort();
    return all.join(QLatin1Char('\n'));
}

void TDM_SPR::LoadDBLinksList()
{
    if (m_dbLinks)
        return;
    DBLinksList.clear();
    m_dbLinks = selectSafe(QStringLiteral("select db_link from sys.all_db_links"));
    DBLinksList = firstColumn(*m_dbLinks);
    DBLinksList.sort();
}

void TDM_SPR::LoadRolesList()
{
    m_roles.reset();
    if (!DM)
        return;
    try {
        m_roles = select(DM->TS.GetMinSQL(QStringLiteral("GetRoles")));
    } catch (const OracleError &error) {
        if (!error.message().startsWith(QLatin1String("ORA-00942")))
            ShowError(error.message());
        m_roles = selectSafe(kGrantedRoles);
    }
}

bool TDM_SPR::IsRole(const QString &AWord) const
{
    if (AWord.contains(QLatin1Char('.')) || !m_roles)
        return false;
    return firstColumn(*m_roles).contains(AWord, Qt::CaseInsensitive);
}

void TDM_SPR::LoadDirectories()
{
    if (m_directories)
        return;
    m_directories = selectSafe(QStringLiteral("select directory_name from sys.all_directories order by 1"));
    DirectoryList = firstColumn(*m_directories).join(QLatin1Char('\n'));
}

void TDM_SPR::closeAll()
{
    m_users.reset();
    m_roles.reset();
    m_dbLinks.reset();
    m_directories.reset();
}
