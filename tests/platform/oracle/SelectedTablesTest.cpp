#include "platform/oracle/query/SingleTableSelect.h"

#include <gtest/gtest.h>

TEST(SelectedTablesTest, ListsThePlainTablesOfTheOutermostFromList)
{
    const struct
    {
        const char *sql;
        QStringList tables;
    } cases[] = {
        {"select * from employees", {"employees"}},
        {"select e.*, d.name from hr.employees e, \"Dept\" d where e.id = d.id", {"hr.employees", "\"Dept\""}},
        {"select * from employees e join departments d on e.department_id = d.department_id "
         "left outer join locations l using (location_id) order by 1",
         {"employees", "departments", "locations"}},
        {"select * from (select * from jobs) j, employees where 1 = (select 1 from dual)", {"employees"}},
        {"with a as (select * from jobs) select * from a, regions", {"a", "regions"}},
        {"select * from table(f(1)) t, emp@far x, countries", {"countries"}},
        {"select 1 from dual union select 2 from employees", {"dual"}},
        {"select count(*) /* from x */ from -- from y\n employees", {"employees"}},
        {"update employees set salary = 1", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(selectedTables(QString::fromUtf8(c.sql)), c.tables) << c.sql;
}
