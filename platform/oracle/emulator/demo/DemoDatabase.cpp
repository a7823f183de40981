#include "platform/oracle/emulator/demo/DemoDatabase.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <random>

namespace {

const char *const kSchema[] = {
    "CREATE TABLE locations (location_id NUMBER(4) CONSTRAINT loc_id_pk PRIMARY KEY, street_address VARCHAR2(40), "
    "postal_code VARCHAR2(12), city VARCHAR2(30) CONSTRAINT loc_city_nn NOT NULL, country VARCHAR2(40))",
    "CREATE TABLE departments (department_id NUMBER(4) CONSTRAINT dept_id_pk PRIMARY KEY, "
    "department_name VARCHAR2(30) CONSTRAINT dept_name_nn NOT NULL, manager_id NUMBER(6), "
    "location_id NUMBER(4) CONSTRAINT dept_loc_fk REFERENCES locations (location_id))",
    "CREATE TABLE jobs (job_id VARCHAR2(10) CONSTRAINT job_id_pk PRIMARY KEY, job_title VARCHAR2(35) CONSTRAINT job_title_nn NOT NULL, "
    "min_salary NUMBER(6), max_salary NUMBER(6))",
    "CREATE TABLE employees (employee_id NUMBER(6) CONSTRAINT emp_emp_id_pk PRIMARY KEY, first_name VARCHAR2(20), "
    "last_name VARCHAR2(25) CONSTRAINT emp_last_name_nn NOT NULL, email VARCHAR2(40) CONSTRAINT emp_email_nn NOT NULL, "
    "phone_number VARCHAR2(20), hire_date DATE CONSTRAINT emp_hire_date_nn NOT NULL, "
    "job_id VARCHAR2(10) CONSTRAINT emp_job_nn NOT NULL CONSTRAINT emp_job_fk REFERENCES jobs (job_id), salary NUMBER(8,2), "
    "commission_pct NUMBER(2,2), manager_id NUMBER(6) CONSTRAINT emp_manager_fk REFERENCES employees (employee_id), "
    "department_id NUMBER(4) CONSTRAINT emp_dept_fk REFERENCES departments (department_id), "
    "CONSTRAINT emp_email_uk UNIQUE (email), CONSTRAINT emp_salary_min CHECK (salary > 0))",
    "CREATE INDEX emp_name_ix ON employees (last_name, first_name)",
    "CREATE INDEX emp_department_ix ON employees (department_id)",
    "CREATE SEQUENCE employees_seq START WITH 10001 INCREMENT BY 1 NOCACHE",
    "CREATE VIEW emp_details_view AS SELECT e.employee_id, e.first_name, e.last_name, e.email, e.hire_date, e.salary, "
    "j.job_title, d.department_name, l.city, l.country FROM employees e JOIN jobs j ON j.job_id = e.job_id "
    "LEFT JOIN departments d ON d.department_id = e.department_id LEFT JOIN locations l ON l.location_id = d.location_id",
    "CREATE VIEW dept_salary_summary AS SELECT d.department_id, d.department_name, COUNT(e.employee_id) AS employee_count, "
    "ROUND(AVG(e.salary), 2) AS average_salary, MAX(e.salary) AS max_salary FROM departments d "
    "LEFT JOIN employees e ON e.department_id = d.department_id GROUP BY d.department_id, d.department_name",
    "CREATE SYNONYM staff FOR employees",
    "COMMENT ON TABLE locations IS 'Offices and warehouses of the company'",
    "COMMENT ON TABLE departments IS 'Departments, each with a manager and a location'",
    "COMMENT ON TABLE jobs IS 'Job titles with their salary range'",
    "COMMENT ON TABLE employees IS 'Everyone employed by the company'",
    "COMMENT ON TABLE emp_details_view IS 'Employees with their job, department and location'",
    "COMMENT ON COLUMN employees.employee_id IS 'Primary key, drawn from EMPLOYEES_SEQ'",
    "COMMENT ON COLUMN employees.email IS 'Mail name, unique'",
    "COMMENT ON COLUMN employees.salary IS 'Monthly salary; must be greater than zero'",
    "COMMENT ON COLUMN employees.commission_pct IS 'Commission as a fraction of the salary, sales staff only'",
    "COMMENT ON COLUMN employees.manager_id IS 'The employee''s manager'",
    "COMMENT ON COLUMN departments.manager_id IS 'Employee who manages the department'",
    "CREATE TABLE documents (document_id NUMBER(6) CONSTRAINT doc_id_pk PRIMARY KEY, title VARCHAR2(100) CONSTRAINT doc_title_nn NOT NULL, "
    "body CLOB, attachment BLOB, created DATE)",
    "CREATE TABLE project_tasks (task_id NUMBER(6) CONSTRAINT task_id_pk PRIMARY KEY, "
    "parent_task_id NUMBER(6) CONSTRAINT task_parent_fk REFERENCES project_tasks (task_id), "
    "task_name VARCHAR2(60) CONSTRAINT task_name_nn NOT NULL, owner_id NUMBER(6) CONSTRAINT task_owner_fk REFERENCES employees (employee_id))",
    "COMMENT ON TABLE project_tasks IS 'Tasks broken down into sub-tasks'",
    "CREATE TABLE \"Visitor Log\" (\"Visit Id\" NUMBER(6) PRIMARY KEY, \"Visitor\" VARCHAR2(60), \"Visited On\" DATE)",
    // Left invalid on purpose: the table it reads is gone.
    "CREATE TABLE retired_projects (project_id NUMBER(6), project_name VARCHAR2(40))",
    "CREATE VIEW retired_project_names AS SELECT project_name FROM retired_projects",
    "DROP TABLE retired_projects",
    "GRANT SELECT ON employees TO sales",
};

// The night's work, kept but never run by itself: a schedule, a window, a program with an argument that
// SALES may run, an enabled chain of two steps, a job class SALES may use, a disabled job on the program
// that ran once by hand, and a DBMS_JOB job.
const char *const kSchedulerObjects[] = {
    "BEGIN\n"
    "  dbms_scheduler.create_schedule(schedule_name => 'NIGHTLY', start_date => DATE '2026-01-01',\n"
    "    repeat_interval => 'FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYHOUR=2;BYSETPOS=-1',\n"
    "    comments => 'At two on the last working night of the month');\n"
    "  dbms_scheduler.create_window(window_name => 'NIGHT_WINDOW', resource_plan => NULL,\n"
    "    repeat_interval => 'FREQ=DAILY;BYHOUR=22', duration => '+000 06:00:00', comments => 'Nights for loading');\n"
    "  dbms_scheduler.create_program(program_name => 'LOAD_PROGRAM', program_type => 'STORED_PROCEDURE',\n"
    "    program_action => 'DEMO.LOAD_DAY', number_of_arguments => 1, comments => 'Loads one day');\n"
    "  dbms_scheduler.define_program_argument(program_name => 'LOAD_PROGRAM', argument_position => 1,\n"
    "    argument_name => 'LOAD_DATE', argument_type => 'DATE');\n"
    "  dbms_scheduler.enable('LOAD_PROGRAM');\n"
    "  dbms_scheduler.create_chain(chain_name => 'LOAD_CHAIN', comments => 'Loads, then reports');\n"
    "  dbms_scheduler.define_chain_step('LOAD_CHAIN', 'LOAD', 'LOAD_PROGRAM');\n"
    "  dbms_scheduler.define_chain_step('LOAD_CHAIN', 'REPORT', 'LOAD_PROGRAM');\n"
    "  dbms_scheduler.define_chain_rule('LOAD_CHAIN', 'LOAD SUCCEEDED', 'START REPORT', 'AFTER_LOAD');\n"
    "  dbms_scheduler.enable('LOAD_CHAIN');\n"
    "  dbms_scheduler.create_job_class(job_class_name => 'NIGHTLY_CLASS', logging_level => dbms_scheduler.logging_full,\n"
    "    comments => 'The night''s loads');\n"
    "  dbms_scheduler.create_job(job_name => 'NIGHTLY_JOB', program_name => 'LOAD_PROGRAM',\n"
    "    schedule_name => 'NIGHTLY', job_class => 'NIGHTLY_CLASS', comments => 'Refreshes the night''s reports');\n"
    "  dbms_scheduler.set_job_argument_value(job_name => 'NIGHTLY_JOB', argument_position => 1, argument_value => '31-JAN-26');\n"
    "  dbms_scheduler.run_job('NIGHTLY_JOB');\n"
    "END;",
    "DECLARE\n"
    "  job NUMBER;\n"
    "BEGIN\n"
    "  dbms_job.submit(job, 'dbms_output.put_line(''tick'');', DATE '2026-01-01', 'TRUNC(SYSDATE) + 1');\n"
    "END;",
    "GRANT EXECUTE ON sys.nightly_class TO sales",
    "GRANT EXECUTE ON load_program TO sales",
};

// The second schema: its own table, a view on DEMO's employees, a public synonym, a disabled trigger.
const char *const kSalesSchema[] = {
    "CREATE TABLE customers (customer_id NUMBER(6) CONSTRAINT cust_id_pk PRIMARY KEY, "
    "customer_name VARCHAR2(60) CONSTRAINT cust_name_nn NOT NULL, account_manager_id NUMBER(6), credit_limit NUMBER(9,2))",
    "CREATE VIEW sales_reps AS SELECT employee_id, first_name, last_name, email FROM demo.employees WHERE job_id IN ('SA_MAN', 'SA_REP')",
    "CREATE OR REPLACE TRIGGER customers_bi\n"
    "BEFORE INSERT ON customers\n"
    "FOR EACH ROW\n"
    "DISABLE\n"
    "BEGIN\n"
    "  :new.customer_name := INITCAP(:new.customer_name);\n"
    "END;",
    "INSERT INTO customers SELECT 1, 'Harbour Trading', 2, 50000 FROM dual UNION ALL SELECT 2, 'Northwind Mills', 3, 25000 FROM dual "
    "UNION ALL SELECT 3, 'Blue Lake Foods', 2, 10000 FROM dual",
    "GRANT SELECT ON customers TO demo",
};

// A package variable and, in the body, a local of the same name that shadows it.
const char *const kPayrollSpec =
    "CREATE OR REPLACE PACKAGE payroll_pkg AS\n"
    "  g_currency VARCHAR2(3) := 'USD';\n"
    "  g_tax_rate NUMBER := 0.25;\n"
    "  FUNCTION net_salary(p_employee_id IN NUMBER) RETURN NUMBER;\n"
    "  PROCEDURE set_currency(p_currency IN VARCHAR2);\n"
    "END payroll_pkg;";

const char *const kPayrollBody =
    "CREATE OR REPLACE PACKAGE BODY payroll_pkg AS\n"
    "  FUNCTION net_salary(p_employee_id IN NUMBER) RETURN NUMBER IS\n"
    "    g_tax_rate NUMBER := 0.20; -- shadows the package's rate\n"
    "    v_salary employees.salary%TYPE;\n"
    "  BEGIN\n"
    "    SELECT salary INTO v_salary FROM employees WHERE employee_id = p_employee_id;\n"
    "    RETURN ROUND(v_salary * (1 - g_tax_rate), 2);\n"
    "  END net_salary;\n"
    "\n"
    "  PROCEDURE set_currency(p_currency IN VARCHAR2) IS\n"
    "  BEGIN\n"
    "    g_currency := UPPER(p_currency);\n"
    "  END set_currency;\n"
    "END payroll_pkg;";

const char *const kPackageSpec =
    "CREATE OR REPLACE PACKAGE emp_pkg AS\n"
    "  -- Salary and hiring operations on EMPLOYEES.\n"
    "  FUNCTION get_salary(p_employee_id IN employees.employee_id%TYPE) RETURN NUMBER;\n"
    "  PROCEDURE raise_salary(p_employee_id IN employees.employee_id%TYPE, p_percent IN NUMBER);\n"
    "  PROCEDURE hire(p_first_name IN VARCHAR2, p_last_name IN VARCHAR2, p_email IN VARCHAR2,\n"
    "                 p_job_id IN VARCHAR2, p_department_id IN NUMBER, p_employee_id OUT NUMBER);\n"
    "END emp_pkg;";

const char *const kPackageBody =
    "CREATE OR REPLACE PACKAGE BODY emp_pkg AS\n"
    "  FUNCTION get_salary(p_employee_id IN employees.employee_id%TYPE) RETURN NUMBER IS\n"
    "    v_salary employees.salary%TYPE;\n"
    "  BEGIN\n"
    "    SELECT salary INTO v_salary FROM employees WHERE employee_id = p_employee_id;\n"
    "    RETURN v_salary;\n"
    "  END get_salary;\n"
    "\n"
    "  PROCEDURE raise_salary(p_employee_id IN employees.employee_id%TYPE, p_percent IN NUMBER) IS\n"
    "  BEGIN\n"
    "    UPDATE employees SET salary = ROUND(salary * (1 + p_percent / 100), 2) WHERE employee_id = p_employee_id;\n"
    "    IF SQL%ROWCOUNT = 0 THEN\n"
    "      raise_application_error(-20001, 'Employee ' || p_employee_id || ' does not exist');\n"
    "    END IF;\n"
    "  END raise_salary;\n"
    "\n"
    "  PROCEDURE hire(p_first_name IN VARCHAR2, p_last_name IN VARCHAR2, p_email IN VARCHAR2,\n"
    "                 p_job_id IN VARCHAR2, p_department_id IN NUMBER, p_employee_id OUT NUMBER) IS\n"
    "  BEGIN\n"
    "    p_employee_id := employees_seq.NEXTVAL;\n"
    "    INSERT INTO employees (employee_id, first_name, last_name, email, hire_date, job_id, department_id)\n"
    "    VALUES (p_employee_id, p_first_name, p_last_name, p_email, TRUNC(SYSDATE), p_job_id, p_department_id);\n"
    "  END hire;\n"
    "END emp_pkg;";

const char *const kRoutines[] = {
    "CREATE OR REPLACE FUNCTION get_department_name(p_department_id IN NUMBER) RETURN VARCHAR2 IS\n"
    "  v_name departments.department_name%TYPE;\n"
    "BEGIN\n"
    "  SELECT department_name INTO v_name FROM departments WHERE department_id = p_department_id;\n"
    "  RETURN v_name;\n"
    "EXCEPTION\n"
    "  WHEN NO_DATA_FOUND THEN\n"
    "    RETURN NULL;\n"
    "END get_department_name;",
    "CREATE OR REPLACE PROCEDURE print_department(p_department_id IN NUMBER) IS\n"
    "  v_count NUMBER;\n"
    "BEGIN\n"
    "  SELECT COUNT(*) INTO v_count FROM employees WHERE department_id = p_department_id;\n"
    "  dbms_output.put_line(get_department_name(p_department_id));\n"
    "  dbms_output.put_line(v_count || ' employees');\n"
    "END print_department;",
    "CREATE OR REPLACE TRIGGER employees_biu\n"
    "BEFORE INSERT OR UPDATE ON employees\n"
    "FOR EACH ROW\n"
    "BEGIN\n"
    "  :new.email := UPPER(:new.email);\n"
    "END;",
    // What the night's job runs: it counts the staff hired by the day it loads.
    "CREATE OR REPLACE PROCEDURE load_day(p_load_date IN DATE) IS\n"
    "  v_count NUMBER;\n"
    "BEGIN\n"
    "  SELECT COUNT(*) INTO v_count FROM employees WHERE hire_date <= p_load_date;\n"
    "  dbms_output.put_line(v_count || ' employees by ' || TO_CHAR(p_load_date, 'YYYY-MM-DD'));\n"
    "END load_day;",
    // Left invalid on purpose: the demo shows how compile errors look.
    "CREATE OR REPLACE PROCEDURE archive_old_employees(p_before IN DATE) IS\n"
    "BEGIN\n"
    "  DELETE FROM employees WHERE hire_date < p_before;\n"
    "  COMMIT;\n",
};

// A unit to step through: a loop filling a table of names and a record of a row, compiled with debug
// information. Files made before it get it as they open.
const char *const kDeptStaff =
    "CREATE OR REPLACE PROCEDURE dept_staff(p_department_id IN NUMBER) IS\n"
    "  TYPE t_names IS TABLE OF employees.last_name%TYPE INDEX BY PLS_INTEGER;\n"
    "  v_names t_names;\n"
    "  v_manager employees%ROWTYPE;\n"
    "BEGIN\n"
    "  SELECT * INTO v_manager FROM employees\n"
    "   WHERE employee_id = (SELECT manager_id FROM departments WHERE department_id = p_department_id);\n"
    "  FOR r IN (SELECT last_name FROM employees WHERE department_id = p_department_id ORDER BY employee_id) LOOP\n"
    "    v_names(v_names.COUNT + 1) := r.last_name;\n"
    "  END LOOP;\n"
    "  dbms_output.put_line(v_manager.last_name || ' leads ' || v_names.COUNT || ' staff');\n"
    "END dept_staff;";

struct Location
{
    int id;
    const char *street;
    const char *postal;
    const char *city;
    const char *country;
};

const Location kLocations[] = {
    {1000, "12 Harbour Road", "2000", "Sydney", "Australia"},
    {1100, "2007 Zagora St", "50090", "South Brunswick", "United States"},
    {1200, "2011 Interiors Blvd", "99236", "South San Francisco", "United States"},
    {1300, "8204 Arthur St", "W1D 2LG", "London", "United Kingdom"},
    {1400, "Schwanthalerstr. 7031", "80925", "Munich", "Germany"},
    {1500, "Via Cola di Rie 93", "00989", "Rome", "Italy"},
    {1600, "Shinjuku 2-8", "160-0022", "Tokyo", "Japan"},
    {1700, "147 Spadina Ave", "M5V 2L7", "Toronto", "Canada"},
};

const char *const kDepartments[] = {"Administration", "Marketing", "Purchasing", "Human Resources", "Shipping", "IT",
                                    "Public Relations", "Sales", "Executive", "Finance", "Accounting", "Treasury",
                                    "Operations", "Support", "Research", "Training"};

struct Job
{
    const char *id;
    const char *title;
    int minSalary;
    int maxSalary;
};

const Job kJobs[] = {
    {"AD_PRES", "President", 20000, 40000},        {"AD_VP", "Administration Vice President", 15000, 30000},
    {"AD_ASST", "Administration Assistant", 3000, 6000}, {"FI_MGR", "Finance Manager", 8200, 16000},
    {"FI_ACCOUNT", "Accountant", 4200, 9000},      {"SA_MAN", "Sales Manager", 10000, 20000},
    {"SA_REP", "Sales Representative", 6000, 12000}, {"ST_CLERK", "Stock Clerk", 2000, 5000},
    {"IT_PROG", "Programmer", 4000, 10000},        {"MK_REP", "Marketing Representative", 4000, 9000},
    {"HR_REP", "Human Resources Representative", 4000, 9000}, {"PU_CLERK", "Purchasing Clerk", 2500, 5500},
};

const char *const kFirstNames[] = {"Anna", "Ben", "Clara", "David", "Elena", "Felix", "Grace", "Hugo", "Irene", "Jonas",
                                   "Karin", "Leo", "Maria", "Nils", "Olga", "Paul", "Rosa", "Simon", "Tanja", "Viktor",
                                   "Wanda", "Yusuf", "Zoe", "Adam", "Bianca", "Carl", "Dora", "Emil", "Frida", "Georg"};

const char *const kLastNames[] = {"Adler", "Berg", "Costa", "Dahl", "Engel", "Fischer", "Garcia", "Hansen", "Ivanov",
                                  "Jensen", "Keller", "Lund", "Moreau", "Novak", "Olsen", "Peters", "Quinn", "Rossi",
                                  "Schmidt", "Tanaka", "Urban", "Vogel", "Weber", "Young", "Zimmer", "Baker", "Clark",
                                  "Dubois", "Evans", "Fox", "Gruber", "Horvat", "Ito", "Kowalski", "Larsen", "Meyer"};

template<class T, std::size_t N>
constexpr int countOf(const T (&)[N])
{
    return int(N);
}

class Builder
{
public:
    explicit Builder(EmulatorSession &session) : m_session(session) {}

    void build()
    {
        for (const char *statement : kSchema)
            run(QString::fromUtf8(statement));
        insertLocations();
        insertJobs();
        insertDepartments();
        insertEmployees();
        insertTasksAndDocuments();
        m_session.database().commit(m_session.id());
        run(QString::fromUtf8(kPackageSpec));
        run(QString::fromUtf8(kPackageBody));
        run(QString::fromUtf8(kPayrollSpec));
        run(QString::fromUtf8(kPayrollBody));
        for (const char *routine : kRoutines)
            run(QString::fromUtf8(routine));
        // The stand-alone routines step in the debugger from the start; the packages wait for their
        // debug information to be added, as a program-unit window offers.
        for (const char *unit : {"FUNCTION get_department_name", "PROCEDURE print_department", "PROCEDURE load_day"})
            run(QStringLiteral("ALTER %1 COMPILE DEBUG").arg(QLatin1StringView(unit)));
        addDeptStaff();
    }

    void addDeptStaff()
    {
        run(QString::fromUtf8(kDeptStaff));
        run(QStringLiteral("ALTER PROCEDURE dept_staff COMPILE DEBUG"));
    }

    bool hasDeptStaff() const
    {
        const QString owner = m_session.schema();
        return m_session.database().resolveObject(owner, owner, QStringLiteral("DEPT_STAFF"), {QStringLiteral("PROCEDURE")}).has_value();
    }

private:
    void run(const QString &sql, const QVariantMap &values = {})
    {
        std::vector<BindValue> binds = inBinds(values);
        m_session.execute(sql, binds);
    }

    void insertLocations()
    {
        for (const Location &l : kLocations) {
            run(QStringLiteral("INSERT INTO locations VALUES (:id, :street, :postal, :city, :country)"),
                {{QStringLiteral("id"), l.id}, {QStringLiteral("street"), QString::fromUtf8(l.street)},
                 {QStringLiteral("postal"), QString::fromUtf8(l.postal)}, {QStringLiteral("city"), QString::fromUtf8(l.city)},
                 {QStringLiteral("country"), QString::fromUtf8(l.country)}});
        }
    }

    void insertJobs()
    {
        for (const Job &j : kJobs) {
            run(QStringLiteral("INSERT INTO jobs VALUES (:id, :title, :min_salary, :max_salary)"),
                {{QStringLiteral("id"), QString::fromUtf8(j.id)}, {QStringLiteral("title"), QString::fromUtf8(j.title)},
                 {QStringLiteral("min_salary"), j.minSalary}, {QStringLiteral("max_salary"), j.maxSalary}});
        }
    }

    void insertDepartments()
    {
        for (int i = 0; i < countOf(kDepartments); ++i) {
            // Employee i + 1 manages department i; the managers are inserted first.
            run(QStringLiteral("INSERT INTO departments VALUES (:id, :name, :manager, :location)"),
                {{QStringLiteral("id"), (i + 1) * 10}, {QStringLiteral("name"), QString::fromUtf8(kDepartments[i])},
                 {QStringLiteral("manager"), QVariant()}, {QStringLiteral("location"), kLocations[i % countOf(kLocations)].id}});
        }
    }

    // The same rows on every machine: a fixed seed and our own arithmetic on the generator's output.
    void insertEmployees()
    {
        std::mt19937 random(20240601u);
        const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
        PreparedStatement insert(m_session, QStringLiteral(
            "INSERT INTO employees VALUES (:id, :first_name, :last_name, :email, :phone, :hire_date, :job_id, :salary, :commission, "
            ":manager_id, :department_id)"));
        const int departments = countOf(kDepartments);
        const QDate firstHire(2005, 1, 3);
        for (int id = 1; id <= DemoDatabase::EmployeeCount; ++id) {
            const QString first = QString::fromUtf8(kFirstNames[pick(countOf(kFirstNames))]);
            const QString last = QString::fromUtf8(kLastNames[pick(countOf(kLastNames))]);
            const bool manager = id <= departments;
            const Job &job = manager ? kJobs[id == 1 ? 0 : 1] : kJobs[2 + pick(countOf(kJobs) - 2)];
            const int department = manager ? id : 1 + pick(departments); // its number; its id is ten times that
            const int salary = job.minSalary + pick((job.maxSalary - job.minSalary) / 10 + 1) * 10;
            const bool sales = QLatin1StringView(job.id).startsWith(QLatin1StringView("SA_"));
            std::vector<BindValue> binds;
            const auto add = [&binds](const char *name, const QVariant &value) {
                BindValue bind;
                bind.name = QString::fromLatin1(name);
                bind.value = value;
                binds.push_back(std::move(bind));
            };
            add("id", id);
            add("first_name", first);
            add("last_name", last);
            add("email", QStringLiteral("%1%2%3").arg(first.left(1), last).arg(id).toUpper());
            add("phone", QStringLiteral("555.%1.%2").arg(100 + pick(900)).arg(1000 + pick(9000)));
            add("hire_date", QDateTime(firstHire.addDays(pick(7000)), QTime(0, 0)));
            add("job_id", QString::fromUtf8(job.id));
            add("salary", salary);
            add("commission", sales ? QVariant(0.05 * (1 + pick(6))) : QVariant());
            add("manager_id", id == 1 ? QVariant() : QVariant(manager ? 1 : department));
            add("department_id", department * 10);
            insert.execute(binds, ExecuteMode::Normal);
        }
        run(QStringLiteral("UPDATE departments SET manager_id = department_id / 10"));
    }

    // A floor plan sketch as a JPEG, so that a document holds a picture (no text: the demo database
    // may be made without fonts); empty when the program's picture writers lack JPEG.
    static QByteArray floorPlanPicture()
    {
        QImage plan(320, 200, QImage::Format_RGB32);
        plan.fill(QColor(250, 246, 232));
        QPainter painter(&plan);
        painter.setPen(QPen(QColor(40, 60, 110), 4));
        painter.drawRect(10, 10, 300, 180);
        painter.drawLine(150, 10, 150, 120);
        painter.drawLine(10, 120, 230, 120);
        painter.fillRect(160, 130, 140, 50, QColor(120, 170, 90));
        painter.setBrush(QColor(200, 120, 60));
        painter.drawEllipse(QPoint(80, 65), 30, 30);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        plan.save(&buffer, "JPG", 85);
        return bytes;
    }

    // A small project tree for hierarchical queries, and documents with text and binary LOBs.
    void insertTasksAndDocuments()
    {
        const char *tasks[] = {"1, NULL, 'Office move', 1",        "2, 1, 'Find new premises', 2",  "3, 1, 'Plan the move', 3",
                               "4, 3, 'Book movers', 4",           "5, 3, 'Pack archives', 5",      "6, 2, 'Visit sites', 2",
                               "7, NULL, 'Payroll upgrade', 10",   "8, 7, 'Test new rates', 11"};
        for (const char *values : tasks)
            run(QStringLiteral("INSERT INTO project_tasks VALUES (%1)").arg(QLatin1StringView(values)));
        for (int id = 1; id <= 3; ++id) {
            run(QStringLiteral("INSERT INTO documents VALUES (:id, :title, :body, :attachment, :created)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("Staff handbook, part %1").arg(id)},
                 {QStringLiteral("body"), QStringLiteral("Chapter %1\n").arg(id).repeated(40)},
                 {QStringLiteral("attachment"), id == 1 ? floorPlanPicture() : QByteArray(64 * id, char(id))},
                 {QStringLiteral("created"), QDateTime(QDate(2024, id, 15), QTime(9, 0))}});
        }
        run(QStringLiteral("INSERT INTO \"Visitor Log\" VALUES (1, 'Inspector', :visited)"),
            {{QStringLiteral("visited"), QDateTime(QDate(2024, 5, 2), QTime(10, 30))}});
    }

    EmulatorSession &m_session;
};

std::shared_ptr<EmulatorDatabase> prepare(std::shared_ptr<EmulatorDatabase> database, const QString &password)
{
    // The demo user administers the database (also in a file made before it held the role); SALES does not.
    const QString administrator = QString::fromLatin1(DemoDatabase::UserName);
    if (!database->isNew()) {
        database->grantRole(administrator, QStringLiteral("DBA"));
        EmulatorSession builder(database, administrator, QStringLiteral("demo setup"));
        const EmulatorDatabase::Lock lock(*database, &builder);
        Builder units(builder);
        if (!units.hasDeptStaff())
            units.addDeptStaff();
        return database;
    }
    database->createUser(administrator, password);
    database->grantRole(administrator, QStringLiteral("DBA"));
    database->createUser(QString::fromLatin1(DemoDatabase::SecondUserName), password);
    EmulatorSession builder(database, administrator, QStringLiteral("demo setup"));
    EmulatorSession secondBuilder(database, QString::fromLatin1(DemoDatabase::SecondUserName), QStringLiteral("demo setup"));
    const auto run = [&database](EmulatorSession &session, const QString &statement) {
        const EmulatorDatabase::Lock lock(*database, &session);
        std::vector<BindValue> none;
        session.execute(statement, none);
    };
    // The second schema's account is locked: it only owns objects to browse.
    run(builder, QStringLiteral("ALTER USER %1 ACCOUNT LOCK").arg(QLatin1StringView(DemoDatabase::SecondUserName)));
    {
        const EmulatorDatabase::Lock lock(*database, &builder);
        Builder(builder).build();
    }
    for (const char *statement : kSalesSchema)
        run(secondBuilder, QString::fromUtf8(statement));
    run(builder, QStringLiteral("CREATE PUBLIC SYNONYM customers FOR sales.customers"));
    for (const char *statement : kSchedulerObjects)
        run(builder, QString::fromUtf8(statement));
    database->commit(secondBuilder.id());
    database->commit(builder.id());
    return database;
}

} // namespace

namespace DemoDatabase {

std::shared_ptr<EmulatorDatabase> open(const QString &path, const QString &password)
{
    const QFileInfo file(path);
    if (!file.exists() || file.size() == 0)
        createInMemory(password)->saveCopy(path);
    return prepare(EmulatorDatabase::openFile(path), password);
}

std::shared_ptr<EmulatorDatabase> createInMemory(const QString &password)
{
    return prepare(EmulatorDatabase::createInMemory(), password);
}

ConnectParams logonParams(const QString &password)
{
    ConnectParams params;
    params.driver = QString::fromLatin1(EmulatorDriver::Name);
    params.userName = QString::fromLatin1(UserName);
    params.password = password;
    params.server = QString::fromLatin1(ServerName);
    return params;
}

} // namespace DemoDatabase
