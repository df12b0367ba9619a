#include "connection.h"
#include "databaseerror.h"
#include "dataset.h"
#include "fixturedatabase.h"
#include "sqlhelpers.h"
#include "tdm.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDataset : public QObject
{
    Q_OBJECT
private:
    // One folder serves all tests and is deleted with the test object; only the file in it is
    // replaced.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Connection> m_connection;

    // Returns a closed dataset: the caller sets parameters, then calls open() for rows or
    // execSql() for a statement without them. It points at the current m_connection and so must
    // not outlive the test.
    std::unique_ptr<Dataset> query(const QString& sql)
    {
        auto dataset = std::make_unique<Dataset>(m_connection.get(), "Q", Dataset::Kind::Query);
        dataset->setSql(sql);
        return dataset;
    }

private slots:
    void init()
    {
        // Rows changed by the previous test would otherwise survive. Before the first test there
        // is nothing to remove, and the false result is ignored.
        QFile::remove(m_dir.filePath("fixture.db"));
        m_path = createFixtureDatabase(m_dir.path());
        m_connection = std::make_unique<Connection>("ErpConnection");
        EngineRoute route;
        route.engine = DatabaseEngine::StandIn;
        m_connection->setEngineRoute(route);
        m_connection->setConnectionString(standInConnectionString(m_path));
        m_connection->open();
    }
    // The connection goes before the next init() removes its file, and settings a test changed on
    // it go too.
    void cleanup() { m_connection.reset(); }

    // The marks record how the cursor got where it is, not merely where it stands: a step that
    // fails sets one, and so do first() and last(), but stepping onto an edge row does not.
    void marksFollowTheClassicRules()
    {
        auto items = query("SELECT * FROM ITEMS ORDER BY ID");
        items->open();
        QCOMPARE(items->recordCount(), 3);
        QVERIFY(items->bof());
        QVERIFY(!items->eof());

        // Two steps lead from the first to the third and last row. The end mark is still clear
        // there, which is what lets a loop of "while not eof, next" visit the last row.
        items->next();
        items->next();
        QCOMPARE(items->field("kod").asString(), QString("C'3"));
        QVERIFY(!items->eof());
        items->next(); // fails at the end: mark set, cursor stays
        QVERIFY(items->eof());
        QCOMPARE(items->field("ID").asInteger(), 3);

        // The failed step left the cursor on row 3, so one step back lands on 2 and clears the end
        // mark.
        items->prior();
        QVERIFY(!items->eof());
        QCOMPARE(items->field("ID").asInteger(), 2);
        items->prior();
        QVERIFY(!items->bof()); // reached the first row by a step: the mark is not set yet
        items->prior();
        QVERIFY(items->bof());
        QCOMPARE(items->field("ID").asInteger(), 1);

        items->last();
        QVERIFY(items->eof());
        items->first();
        QVERIFY(items->bof());

        // With no rows both marks are set at once and the record number is 0, so a loop on eof()
        // does not start.
        auto none = query("SELECT * FROM ITEMS WHERE ID < 0");
        none->open();
        QCOMPARE(none->recordCount(), 0);
        QVERIFY(none->bof() && none->eof());
        QCOMPARE(none->recNo(), 0);
    }

    void fieldsByNameOrPositionAndNullsReadAsZero()
    {
        auto items = query("SELECT ID, KOD, MIKTAR, NOTE FROM ITEMS WHERE ID=:ID");
        // Parameters are found whatever the case and with or without the leading colon; field
        // names ignore case as well.
        items->param(":id").setValue(1);
        items->open();
        // Positions count from 0, so 1 is KOD, the second column of the SELECT.
        QCOMPARE(items->fieldAt(1).asString(), QString("A-1"));
        QCOMPARE(items->field("Miktar").asFloat(), 2.0);
        // A whole number reads as text without decimals: 2.0 becomes "2".
        QCOMPARE(items->field("MIKTAR").asString(), QString("2"));
        // Only isNull() tells a null from a real empty text or zero, since the readers below turn
        // it into those values.
        QVERIFY(items->field("NOTE").isNull());
        QCOMPARE(items->field("NOTE").asString(), QString());
        QCOMPARE(items->field("NOTE").asInteger(), 0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, items->field("NOPE"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, items->param("NOPE"));
    }

    void errorsCarryTheDriverText()
    {
        // Setting bad SQL raises nothing; the statement first fails in open(), which leaves the
        // dataset closed.
        auto bad = query("SELECT * FROM NO_SUCH_TABLE");
        try {
            bad->open();
            QFAIL("expected an error");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains("no such table: NO_SUCH_TABLE"), qPrintable(error.message()));
        }
        QVERIFY(!bad->isOpen());
    }

    void postRunsBeforePostAndWritesChangedColumnsByKey()
    {
        Dataset basket(m_connection.get(), "BasketGet", Dataset::Kind::Command);
        // CALC is an expression with no column in ITEMS, so a post that wrote back every selected
        // field would fail.
        basket.setSql("SELECT ID, KOD, MIKTAR, FIYAT, TUTAR, ONAY, MIKTAR*2 AS CALC FROM ITEMS ORDER BY ID");
        basket.setUpdateTable("ITEMS", "ID");
        basket.setBeforePost(&TDM::BasketGetBeforePost);
        basket.open();
        // Attached after open(), the spy counts only what editing causes. The single signal below
        // means that the two setValue() calls and the handler's own change are not announced
        // separately.
        QSignalSpy changed(&basket, &Dataset::rowChanged);

        basket.edit();
        basket.field("MIKTAR").setValue(3.0);
        basket.field("ONAY").setValue(1);
        basket.post();
        QCOMPARE(changed.count(), 1);
        // The test never sets TUTAR: the before-post handler filled it in from the edited row,
        // giving 354.0 for a quantity of 3.0.
        QCOMPARE(basket.field("TUTAR").asFloat(), 354.0);

        // Read through a second dataset, so the values come from the table and not from the rows
        // basket holds in memory.
        auto check = query("SELECT MIKTAR, TUTAR, ONAY FROM ITEMS WHERE ID=1");
        check->open();
        QCOMPARE(check->field("MIKTAR").asFloat(), 3.0);
        QCOMPARE(check->field("TUTAR").asFloat(), 354.0);
        QCOMPARE(check->field("ONAY").asInteger(), 1);

        // Moving away from an edited row posts it, as a grid does.
        basket.setCurrentRow(1);
        // Row index 1 is the item with ID 2. No edit() comes first: setFieldValue() works without
        // it, unlike setValue() on a field, which throws at the end of this test.
        basket.setFieldValue("MIKTAR", 5.0);
        basket.setCurrentRow(2);
        check->close();
        check->setSql("SELECT TUTAR FROM ITEMS WHERE ID=2");
        check->open();
        QCOMPARE(check->field("TUTAR").asFloat(), 52.5);

        // Cancel leaves the row and the table as they were.
        basket.edit();
        basket.field("MIKTAR").setValue(99.0);
        basket.cancel();
        // The cursor is on ID 3 since the last move, and 4.0 is that row's stored quantity.
        QCOMPARE(basket.field("MIKTAR").asFloat(), 4.0);

        QVERIFY_THROWS_EXCEPTION(DatabaseError, basket.field("MIKTAR").setValue(1.0)); // not in edit state
    }

    void calculatedFieldsTreatNullsAsZero()
    {
        Dataset balance(m_connection.get(), "CariAylik", Dataset::Kind::Command);
        balance.setSql("SELECT ID, BORC AS BORC_TUTAR, ALACAK AS ALACAK_TUTAR FROM ORDERS ORDER BY ID");
        // TOTAL is not in the SELECT. The field and its handler are in place before open(), and
        // each row then gets its own value, a number even where an amount is null.
        balance.addCalculatedField("TOTAL");
        balance.setCalcFieldsHandler(&TDM::CariAylikCalcFields);
        balance.open();
        QCOMPARE(balance.field("TOTAL").asFloat(), -499.75);
        balance.next();
        QCOMPARE(balance.field("TOTAL").asFloat(), -40.0);
        balance.next();
        QCOMPARE(balance.field("TOTAL").asFloat(), 7.0);
    }

    void detailRefetchesWhenTheMasterMoves()
    {
        Dataset orders(m_connection.get(), "GetSiparis", Dataset::Kind::Command);
        orders.setSql("SELECT * FROM ORDERS ORDER BY ID");
        Dataset lines(m_connection.get(), "GetSiparisDt", Dataset::Kind::Command);
        lines.setSql("SELECT * FROM LINES WHERE FISID=:ID ORDER BY ID");
        // Ties the :ID parameter of the lines to the ID field of the current order. The master is
        // opened first, so the first fetch of the lines already has a value.
        lines.setMaster(&orders, {"ID"});
        orders.open();
        lines.open();
        QCOMPARE(lines.recordCount(), 2);
        // Only the master is moved; the lines are fetched again without a call on them. An order
        // without lines, as the third one, gives an empty detail and no error.
        orders.next();
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.field("ADI").asString(), QString("third"));
        orders.next();
        QCOMPARE(lines.recordCount(), 0);

        // Unlinked, the parameter keeps its last value.
        lines.clearMaster();
        // The first order has two lines, so a count that stays 0 shows that nothing was fetched
        // again. The parameter still holds 12, the ID of the third order.
        orders.first();
        QCOMPARE(lines.recordCount(), 0);
        QCOMPARE(lines.param("ID").value.toInt(), 12);
    }

    void localFilterWithDoubledQuotes()
    {
        auto items = query("SELECT * FROM ITEMS ORDER BY ID");
        items->open();
        // The filter text only takes effect once setFiltered(true) is called. The doubled quote
        // stands for one, so the value compared is C'3.
        items->setFilter("KOD='C''3'");
        items->setFiltered(true);
        QCOMPARE(items->recordCount(), 1);
        QCOMPARE(items->field("ID").asInteger(), 3);
        // Filtering is already on, so the new text applies at once, and recordCount() counts only
        // the rows that pass.
        items->setFilter("MIKTAR >= 2 AND (ONAY = 0 OR NOTE IS NULL)");
        QCOMPARE(items->recordCount(), 2);
        items->setFiltered(false);
        QCOMPARE(items->recordCount(), 3);
        // Filtering is off here, yet the unclosed quote is refused: the text is parsed when it is
        // set, not when it is first used.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, items->setFilter("KOD='open"));
    }

    // Found by fuzzing: brackets, NOTs or a chain of ORs beyond any real filter overflowed the
    // stack while the filter was parsed, walked or freed; they are refused as too complex.
    void localFilterRefusesRunawayNesting()
    {
        auto items = query("SELECT * FROM ITEMS ORDER BY ID");
        items->open();
        const QString brackets = QString(50000, u'(') + "KOD='A'" + QString(50000, u')');
        QVERIFY_THROWS_EXCEPTION(DatabaseError, items->setFilter(brackets));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 items->setFilter(QString("NOT ").repeated(50000) + "KOD='A'"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, items->setFilter(QStringList(300000, "ID=1").join(" OR ")));

        // Any limit has to leave room for this: 60 brackets around 1000 alternatives is still
        // accepted and evaluated, and finds the one row with ID 3.
        items->setFilter(QString(60, u'(') + QStringList(1000, "ID=3").join(" OR ") + QString(60, u')'));
        items->setFiltered(true);
        QCOMPARE(items->recordCount(), 1);
    }

    void proceduresKeepUnsetParametersAndReturnOutputs()
    {
        Dataset insert(m_connection.get(), "BasketInsert", Dataset::Kind::Procedure);
        // The owner prefix and the ";1" suffix are accepted; a later test reaches the same
        // procedure as plain ADD_ITEM. The parameter list is known at once, before any call.
        insert.setProcedureName("dbo.ADD_ITEM;1");
        QCOMPARE(insert.paramCount(), 5); // return value first, then the declared order
        QCOMPARE(insert.paramAt(0).name, QString("@RETURN_VALUE"));
        QCOMPARE(insert.paramAt(1).name.toUpper(), QString("@KOD"));

        insert.param("@kod").setValue("N-1");
        insert.param("MIKTAR").setValue(2);
        insert.param("@FIYAT").setValue(7.5);
        insert.execProc();
        const int first = insert.param("@RETURNID").asInteger();
        // The fixture starts with three items, so a new key lies above 3.
        QVERIFY(first > 3);
        QCOMPARE(insert.paramAt(0).value, QVariant(qlonglong(0))); // the status of a call that succeeded

        // Second call sets only the code: quantity and price are those of the previous call.
        insert.param("@KOD").setValue("N-2");
        insert.execProc();
        QCOMPARE(insert.param("@RETURNID").asInteger(), first + 1);
        auto check = query("SELECT MIKTAR, FIYAT, TUTAR FROM ITEMS WHERE KOD='N-2'");
        check->open();
        // Gives 15.0 from the first call's quantity of 2 and price of 7.5, which the second call
        // did not set.
        QCOMPARE(check->field("TUTAR").asFloat(), 15.0);

        Dataset list(m_connection.get(), "TESTARA", Dataset::Kind::Procedure);
        list.setProcedureName("LIST_ITEMS");
        // Position 0 is the return value, so 1 is the first declared parameter. A procedure that
        // yields rows is run with open() instead of execProc().
        list.paramAt(1).setValue(2);
        list.open();
        QCOMPARE(list.recordCount(), 4); // A-1, C'3, N-1, N-2
    }

    void nullTextIsStoredAsEmptyText()
    {
        auto note = query("UPDATE ITEMS SET NOTE=:NOTE WHERE ID=1");
        // A default-constructed QString is null in Qt, and would become SQL NULL if it were bound
        // as such.
        note->param("NOTE").setValue(QString());
        QCOMPARE(note->execSql(), 1);
        Dataset insert(m_connection.get(), "BasketInsert", Dataset::Kind::Procedure);
        insert.setProcedureName("ADD_ITEM");
        insert.param("@KOD").setValue(QString());
        insert.param("@MIKTAR").setValue(1);
        insert.param("@FIYAT").setValue(2.5);
        insert.execProc();

        auto check = query("SELECT NOTE IS NULL, NOTE = '' FROM ITEMS WHERE ID=1 UNION ALL "
                           "SELECT KOD IS NULL, KOD = '' FROM ITEMS WHERE ID=:ID");
        check->param("ID").setValue(insert.param("@RETURNID").value);
        check->open();
        QCOMPARE(check->recordCount(), 2);
        // Packs both answers into one number: 0 for "is null" and 1 for "is empty" give 0 * 10 + 1
        // = 1. A stored NULL would give 10, because NULL = '' is itself null and reads as 0.
        for (; !check->eof(); check->next())
            QCOMPARE(check->fieldAt(0).asInteger() * 10 + check->fieldAt(1).asInteger(), 1);
    }

    void batchRunsWholeAndItsRowsAreTheResult()
    {
        auto batch = query(
            "UPDATE ITEMS SET ONAY=1 WHERE ID=:ID; SELECT ID, ONAY FROM ITEMS WHERE ONAY=1 ORDER BY ID");
        // The parameter occurs only in the first statement of the batch. That statement touches ID
        // 3 alone, so the other row in the result already had ONAY 1.
        batch->param("ID").setValue(3);
        batch->open();
        QCOMPARE(batch->recordCount(), 2);
        batch->last();
        QCOMPARE(batch->field("ID").asInteger(), 3);
    }

    void failedCommitLeavesTheConnectionInAutoCommit()
    {
        // A deferred foreign key is checked at commit, so the INSERT of a child without its parent
        // 5 passes and the failure falls in commitTransaction().
        query("CREATE TABLE PARENT (ID INTEGER PRIMARY KEY); "
              "CREATE TABLE CHILD (PARENTID INTEGER REFERENCES PARENT(ID) DEFERRABLE INITIALLY DEFERRED)")
            ->execSql();
        m_connection->beginTransaction();
        query("INSERT INTO CHILD VALUES (5)")->execSql();
        try {
            m_connection->commitTransaction();
            QFAIL("a commit against a deferred constraint succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains("FOREIGN KEY constraint failed"), qPrintable(error.message()));
        }
        // SQLite keeps a transaction open after such a failed commit, so the connection has to
        // roll it back itself. Otherwise later statements would silently join it.
        QVERIFY(!m_connection->inTransaction());

        // What failed is undone; the next statement commits by itself, so another session sees it.
        query("INSERT INTO PARENT VALUES (1)")->execSql();
        Connection other("Other");
        other.setEngineRoute(m_connection->engineRoute());
        other.setConnectionString(standInConnectionString(m_path));
        // One parent and no child give 1 * 10 + 0 = 10. A result of 11 would mean the refused
        // child was kept, 0 that the new parent was not yet committed.
        QCOMPARE(Sql::scalar(other.driver(),
                             "SELECT (SELECT COUNT(*) FROM PARENT) * 10 + (SELECT COUNT(*) FROM CHILD)")
                     .toInt(),
                 10);
    }

    void sharedObjectShowsTheLastResult()
    {
        auto shared = query("SELECT * FROM ITEMS");
        QSignalSpy reset(shared.get(), &Dataset::rowsReset);
        shared->open();
        shared->open(); // already open: nothing refetched
        QCOMPARE(reset.count(), 1);
        // A dataset has to be closed before new SQL brings new rows: open() on an open one does
        // nothing. The columns are then those of LINES.
        shared->close();
        shared->setSql("SELECT * FROM LINES");
        shared->open();
        QCOMPARE(shared->recordCount(), 3);
        QVERIFY(shared->hasField("FISID"));
    }

    void closedConnectionReopensAtOnce()
    {
        const int before = m_connection->openCount();
        // With reopening in force, close() comes back with the connection open again on the same
        // string, and the open count shows that it was a real second opening.
        m_connection->close();
        QVERIFY(m_connection->isOpen());
        QCOMPARE(m_connection->openCount(), before + 1);
        QCOMPARE(m_connection->connectionString(), standInConnectionString(m_path));

        // The same string on an open connection changes nothing; another one is refused.
        m_connection->setConnectionString(standInConnectionString(m_path));
        QCOMPARE(m_connection->openCount(), before + 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 m_connection->setConnectionString("Provider=SQLOLEDB.1;Initial Catalog=x"));

        // Switched off before close(); otherwise the connection would open again and the last
        // check would fail.
        m_connection->setReopenAfterDisconnect(false);
        m_connection->close();
        QVERIFY(!m_connection->isOpen());
    }

    void dataModuleHasItsNamedObjects()
    {
        TDM dm;
        // These counts change whenever a dataset or data source is added to the module. The data
        // sources are found through QObject parentage, so one created without a parent would not
        // be counted.
        QCOMPARE(dm.datasets().size(), 24);
        QCOMPARE(dm.findChildren<DataSource*>().size(), 10);
        QVERIFY(!dm.ErpConnection->isOpen());
        // Constructing the module also sets the global DM pointer to it, while the database
        // connection stays closed.
        QCOMPARE(DM, &dm);
        QCOMPARE(dm.categorysearch->commandTimeout(), 300);
        QCOMPARE(dm.TESTARA->commandTimeout(), 30);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
