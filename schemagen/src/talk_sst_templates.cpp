// The templates of the catalogue queries. Each placeholder stands inside a
// quoted literal; the queries double the quotes of the values they put in.
#include "schemagen_module.h"

namespace schemagen {

namespace {

// Each query is a run of ascending ids closed by an "<<EOF>>" entry, and its statements depend on
// that order. The #i and #work runs create, fill, select from and drop their table. In the
// datatype runs, type starts NULL and the name lookups fill only rows still NULL, so the national
// types set first keep their names. Nullable names such as intn are then mapped, and unused sizes
// are cleared before the suffix is built: in the 5600 run, numeric with prec 10 and scale 2 grows
// from "numeric(" through "numeric(10" and "numeric(10,2" to "numeric(10,2)". Server variants of a
// query return the same columns.
const win::StringEntry kCatalogueTemplates[] = {
    // Foreign-key constraints of other tables on a table (Sybase)
    {1600, "SELECT isnull(R.frgndbname, '[@TargetDB]'), isnull(U.name, '?'),"},
    {1601,
     "  object_name(R.tableid, isnull(R.frgndbid, db_id())), object_name(R.constrid, isnull(R.frgndbid, "
     "db_id()))"},
    {1602, "  FROM sysreferences R, sysobjects O, sysusers U"},
    {1603,
     "  WHERE (R.reftabid=object_id('[@TargetDB]..[@RefcedTable]')) AND (O.id=R.reftabid) AND (O.type='U') "
     "AND (O.uid*=U.uid)"},
    {1604, "  ORDER BY 3, 4"},
    {1605, "<<EOF>>"},
    // Foreign-key constraints of other tables on a table (Microsoft)
    {1800, "SELECT db_name(), isnull(U.name, '?'), object_name(R.fkeyid), object_name(R.constid)"},
    {1801, "  FROM sysreferences R, sysobjects O, sysusers U"},
    {1802,
     "  WHERE (R.rkeyid=object_id('[@TargetDB]..[@RefcedTable]')) AND (O.id=R.rkeyid) AND (O.type='U') AND "
     "(O.uid*=U.uid)"},
    {1803, "  ORDER BY 3, 4"},
    {1804, "<<EOF>>"},
    // Columns whose rule or default differs from their datatype's
    {3000,
     "SELECT O.name, C.name, object_name(C.cdefault), object_name(C.domain), object_name(T.tdefault), "
     "object_name(T.domain)"},
    {3001, "  FROM sysobjects O, syscolumns C, systypes T"},
    {3002,
     "  WHERE (O.id=object_id('[@TableName]')) AND (O.type='U') AND (O.id>100) AND (C.id=O.id) AND "
     "(T.usertype=C.usertype)"},
    {3003, "  AND ((C.cdefault!=T.tdefault) OR (C.domain!=T.domain))"},
    {3004, "  ORDER BY O.name, C.name"},
    {3005, "<<EOF>>"},
    // Column couples of one foreign-key constraint (Sybase)
    {3200,
     "CREATE TABLE #i (col_number tinyint NOT NULL, refing_col varchar(30) NULL, refced_col varchar(30) "
     "NULL)"},
    {3201, "/* Row 0: the referenced database and table */"},
    {3202, "INSERT #i (col_number, refing_col, refced_col)"},
    {3203,
     "  SELECT 0, isnull(R.pmrydbname, db_name()), object_name(R.reftabid, isnull(R.pmrydbid, db_id()))"},
    {3204, "  FROM sysreferences R, sysconstraints K, syscolumns C"},
    {3205,
     "  WHERE (R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND "
     "(K.constrid=R.constrid) AND (K.tableid=R.tableid) AND (C.id=R.tableid) AND (C.colid=R.fokey1)"},
    {3206, "/* Rows 1 to 16: the column couples, the referenced columns named in their database */"},
    {3207,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 1, col_name(R.tableid, R.fokey1), "
     "col_name(R.reftabid, R.refkey1, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey1!=0)"},
    {3208,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 2, col_name(R.tableid, R.fokey2), "
     "col_name(R.reftabid, R.refkey2, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey2!=0)"},
    {3209,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 3, col_name(R.tableid, R.fokey3), "
     "col_name(R.reftabid, R.refkey3, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey3!=0)"},
    {3210,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 4, col_name(R.tableid, R.fokey4), "
     "col_name(R.reftabid, R.refkey4, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey4!=0)"},
    {3211,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 5, col_name(R.tableid, R.fokey5), "
     "col_name(R.reftabid, R.refkey5, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey5!=0)"},
    {3212,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 6, col_name(R.tableid, R.fokey6), "
     "col_name(R.reftabid, R.refkey6, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey6!=0)"},
    {3213,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 7, col_name(R.tableid, R.fokey7), "
     "col_name(R.reftabid, R.refkey7, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey7!=0)"},
    {3214,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 8, col_name(R.tableid, R.fokey8), "
     "col_name(R.reftabid, R.refkey8, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey8!=0)"},
    {3215,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 9, col_name(R.tableid, R.fokey9), "
     "col_name(R.reftabid, R.refkey9, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey9!=0)"},
    {3216,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 10, col_name(R.tableid, R.fokey10), "
     "col_name(R.reftabid, R.refkey10, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey10!=0)"},
    {3217,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 11, col_name(R.tableid, R.fokey11), "
     "col_name(R.reftabid, R.refkey11, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey11!=0)"},
    {3218,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 12, col_name(R.tableid, R.fokey12), "
     "col_name(R.reftabid, R.refkey12, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey12!=0)"},
    {3219,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 13, col_name(R.tableid, R.fokey13), "
     "col_name(R.reftabid, R.refkey13, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey13!=0)"},
    {3220,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 14, col_name(R.tableid, R.fokey14), "
     "col_name(R.reftabid, R.refkey14, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey14!=0)"},
    {3221,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 15, col_name(R.tableid, R.fokey15), "
     "col_name(R.reftabid, R.refkey15, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey15!=0)"},
    {3222,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 16, col_name(R.tableid, R.fokey16), "
     "col_name(R.reftabid, R.refkey16, isnull(R.pmrydbid, db_id())) FROM sysreferences R WHERE "
     "(R.tableid=object_id('[@TableName]')) AND (R.constrid=object_id('[@ConstrName]')) AND (R.fokey16!=0)"},
    {3223, "SELECT refing_col, refced_col FROM #i ORDER BY col_number"},
    {3224, "DROP TABLE #i"},
    {3225, "<<EOF>>"},
    // Column couples of one foreign-key constraint (Microsoft)
    {3400,
     "CREATE TABLE #i (col_number tinyint NOT NULL, refing_col varchar(30) NULL, refced_col varchar(30) "
     "NULL)"},
    {3401, "/* Row 0: the referenced database and table */"},
    {3402, "INSERT #i (col_number, refing_col, refced_col) SELECT 0, db_name(), object_name(R.rkeyid)"},
    {3403, "  FROM sysreferences R, sysconstraints K, syscolumns C"},
    {3404,
     "  WHERE (R.fkeyid=object_id('[@TableName]')) AND (R.constid=object_id('[@ConstrName]')) AND "
     "(K.constid=R.constid) AND (K.id=R.fkeyid) AND (C.id=R.fkeyid) AND (C.colid=R.fkey1)"},
    {3405, "/* Rows 1 to 16: the column couples */"},
    {3406,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 1, col_name(R.fkeyid, R.fkey1), "
     "col_name(R.rkeyid, R.rkey1) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey1!=0)"},
    {3407,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 2, col_name(R.fkeyid, R.fkey2), "
     "col_name(R.rkeyid, R.rkey2) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey2!=0)"},
    {3408,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 3, col_name(R.fkeyid, R.fkey3), "
     "col_name(R.rkeyid, R.rkey3) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey3!=0)"},
    {3409,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 4, col_name(R.fkeyid, R.fkey4), "
     "col_name(R.rkeyid, R.rkey4) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey4!=0)"},
    {3410,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 5, col_name(R.fkeyid, R.fkey5), "
     "col_name(R.rkeyid, R.rkey5) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey5!=0)"},
    {3411,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 6, col_name(R.fkeyid, R.fkey6), "
     "col_name(R.rkeyid, R.rkey6) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey6!=0)"},
    {3412,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 7, col_name(R.fkeyid, R.fkey7), "
     "col_name(R.rkeyid, R.rkey7) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey7!=0)"},
    {3413,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 8, col_name(R.fkeyid, R.fkey8), "
     "col_name(R.rkeyid, R.rkey8) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey8!=0)"},
    {3414,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 9, col_name(R.fkeyid, R.fkey9), "
     "col_name(R.rkeyid, R.rkey9) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey9!=0)"},
    {3415,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 10, col_name(R.fkeyid, R.fkey10), "
     "col_name(R.rkeyid, R.rkey10) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey10!=0)"},
    {3416,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 11, col_name(R.fkeyid, R.fkey11), "
     "col_name(R.rkeyid, R.rkey11) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey11!=0)"},
    {3417,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 12, col_name(R.fkeyid, R.fkey12), "
     "col_name(R.rkeyid, R.rkey12) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey12!=0)"},
    {3418,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 13, col_name(R.fkeyid, R.fkey13), "
     "col_name(R.rkeyid, R.rkey13) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey13!=0)"},
    {3419,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 14, col_name(R.fkeyid, R.fkey14), "
     "col_name(R.rkeyid, R.rkey14) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey14!=0)"},
    {3420,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 15, col_name(R.fkeyid, R.fkey15), "
     "col_name(R.rkeyid, R.rkey15) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey15!=0)"},
    {3421,
     "INSERT #i (col_number, refing_col, refced_col) SELECT 16, col_name(R.fkeyid, R.fkey16), "
     "col_name(R.rkeyid, R.rkey16) FROM sysreferences R WHERE (R.fkeyid=object_id('[@TableName]')) AND "
     "(R.constid=object_id('[@ConstrName]')) AND (R.fkey16!=0)"},
    {3422, "SELECT refing_col, refced_col FROM #i ORDER BY col_number"},
    {3423, "DROP TABLE #i"},
    {3424, "<<EOF>>"},
    // Logical foreign keys of other tables towards a table
    {4000, "SELECT object_name(K.id),"},
    {4001,
     "  isnull(col_name(K.id, K.key1), '*'), isnull(col_name(K.id, K.key2), '*'), isnull(col_name(K.id, "
     "K.key3), '*'), isnull(col_name(K.id, K.key4), '*'), isnull(col_name(K.id, K.key5), '*'), "
     "isnull(col_name(K.id, K.key6), '*'), isnull(col_name(K.id, K.key7), '*'), isnull(col_name(K.id, "
     "K.key8), '*')"},
    {4002, "  FROM syskeys K"},
    {4003, "  WHERE (K.depid=object_id('[@PKtable]')) AND (K.type=2)"},
    {4004, "  ORDER BY 1"},
    {4005, "<<EOF>>"},
    // Common keys that a table holds
    {4200, "SELECT object_name(K.depid),"},
    {4201,
     "  isnull(col_name(K.id, K.key1), '*'), isnull(col_name(K.depid, K.depkey1), '*'), "
     "isnull(col_name(K.id, K.key2), '*'), isnull(col_name(K.depid, K.depkey2), '*'),"},
    {4202,
     "  isnull(col_name(K.id, K.key3), '*'), isnull(col_name(K.depid, K.depkey3), '*'), "
     "isnull(col_name(K.id, K.key4), '*'), isnull(col_name(K.depid, K.depkey4), '*'),"},
    {4203,
     "  isnull(col_name(K.id, K.key5), '*'), isnull(col_name(K.depid, K.depkey5), '*'), "
     "isnull(col_name(K.id, K.key6), '*'), isnull(col_name(K.depid, K.depkey6), '*'),"},
    {4204,
     "  isnull(col_name(K.id, K.key7), '*'), isnull(col_name(K.depid, K.depkey7), '*'), "
     "isnull(col_name(K.id, K.key8), '*'), isnull(col_name(K.depid, K.depkey8), '*')"},
    {4205, "  FROM syskeys K"},
    {4206,
     "  WHERE (K.id=object_id('[@Table_a_Name]')) AND (K.type=(SELECT V.number FROM master.dbo.spt_values V "
     "WHERE (V.type='K') AND (V.name='common')))"},
    {4207, "  ORDER BY 1"},
    {4208, "<<EOF>>"},
    // Common keys of other tables towards a table
    {4400, "SELECT object_name(K.id),"},
    {4401,
     "  isnull(col_name(K.id, K.key1), '*'), isnull(col_name(K.depid, K.depkey1), '*'), "
     "isnull(col_name(K.id, K.key2), '*'), isnull(col_name(K.depid, K.depkey2), '*'),"},
    {4402,
     "  isnull(col_name(K.id, K.key3), '*'), isnull(col_name(K.depid, K.depkey3), '*'), "
     "isnull(col_name(K.id, K.key4), '*'), isnull(col_name(K.depid, K.depkey4), '*'),"},
    {4403,
     "  isnull(col_name(K.id, K.key5), '*'), isnull(col_name(K.depid, K.depkey5), '*'), "
     "isnull(col_name(K.id, K.key6), '*'), isnull(col_name(K.depid, K.depkey6), '*'),"},
    {4404,
     "  isnull(col_name(K.id, K.key7), '*'), isnull(col_name(K.depid, K.depkey7), '*'), "
     "isnull(col_name(K.id, K.key8), '*'), isnull(col_name(K.depid, K.depkey8), '*')"},
    {4405, "  FROM syskeys K"},
    {4406,
     "  WHERE (K.depid=object_id('[@Table_b_Name]')) AND (K.type=(SELECT V.number FROM master.dbo.spt_values "
     "V WHERE (V.type='K') AND (V.name='common')))"},
    {4407, "  ORDER BY 1"},
    {4408, "<<EOF>>"},
    // Logical foreign keys that a table holds
    {4600, "SELECT object_name(K.depid), O.type,"},
    {4601,
     "  isnull(col_name(K.id, K.key1), '*'), isnull(col_name(K.depid, K.depkey1), '*'), "
     "isnull(col_name(K.id, K.key2), '*'), isnull(col_name(K.depid, K.depkey2), '*'),"},
    {4602,
     "  isnull(col_name(K.id, K.key3), '*'), isnull(col_name(K.depid, K.depkey3), '*'), "
     "isnull(col_name(K.id, K.key4), '*'), isnull(col_name(K.depid, K.depkey4), '*'),"},
    {4603,
     "  isnull(col_name(K.id, K.key5), '*'), isnull(col_name(K.depid, K.depkey5), '*'), "
     "isnull(col_name(K.id, K.key6), '*'), isnull(col_name(K.depid, K.depkey6), '*'),"},
    {4604,
     "  isnull(col_name(K.id, K.key7), '*'), isnull(col_name(K.depid, K.depkey7), '*'), "
     "isnull(col_name(K.id, K.key8), '*'), isnull(col_name(K.depid, K.depkey8), '*')"},
    {4605, "  FROM syskeys K, sysobjects O"},
    {4606,
     "  WHERE (K.id=object_id('[@Table_FK_Name]')) AND (K.type=(SELECT V.number FROM master.dbo.spt_values V "
     "WHERE (V.type='K') AND (V.name='foreign'))) AND (O.id=K.depid)"},
    {4607, "  ORDER BY 1"},
    {4608, "<<EOF>>"},
    // Logical foreign keys of other objects towards a table
    {4800, "SELECT object_name(K.id), O.type,"},
    {4801,
     "  isnull(col_name(K.id, K.key1), '*'), isnull(col_name(K.depid, K.depkey1), '*'), "
     "isnull(col_name(K.id, K.key2), '*'), isnull(col_name(K.depid, K.depkey2), '*'),"},
    {4802,
     "  isnull(col_name(K.id, K.key3), '*'), isnull(col_name(K.depid, K.depkey3), '*'), "
     "isnull(col_name(K.id, K.key4), '*'), isnull(col_name(K.depid, K.depkey4), '*'),"},
    {4803,
     "  isnull(col_name(K.id, K.key5), '*'), isnull(col_name(K.depid, K.depkey5), '*'), "
     "isnull(col_name(K.id, K.key6), '*'), isnull(col_name(K.depid, K.depkey6), '*'),"},
    {4804,
     "  isnull(col_name(K.id, K.key7), '*'), isnull(col_name(K.depid, K.depkey7), '*'), "
     "isnull(col_name(K.id, K.key8), '*'), isnull(col_name(K.depid, K.depkey8), '*')"},
    {4805, "  FROM syskeys K, sysobjects O"},
    {4806,
     "  WHERE (K.depid=object_id('[@Table_PK_Name]')) AND (K.type=(SELECT V.number FROM "
     "master.dbo.spt_values V WHERE (V.type='K') AND (V.name='foreign'))) AND (O.id=K.id)"},
    {4807, "  ORDER BY 1"},
    {4808, "<<EOF>>"},
    // Columns and datatype texts, SQL Server 4.2
    {5200,
     "CREATE TABLE #work (colname varchar(30) NOT NULL, colid tinyint NOT NULL, type varchar(99) NULL,"},
    {5201, "  length int NULL, rtype int NULL, utype int NULL)"},
    {5202, "INSERT #work (colname, colid, type, length, rtype, utype)"},
    {5203, "  SELECT C.name, C.colid, NULL, C.length, T.type, T.usertype"},
    {5204, "  FROM syscolumns C, systypes T"},
    {5205, "  WHERE (C.id=object_id('[@TableName]')) AND (C.usertype*=T.usertype)"},
    {5206, "/* National types: their storage type and length in characters */"},
    {5207, "UPDATE #work SET type='char' WHERE (rtype=47) AND (utype=24)"},
    {5208, "UPDATE #work SET type='varchar' WHERE (rtype=39) AND (utype=25)"},
    {5209,
     "UPDATE #work SET length=NULL WHERE (rtype IS NULL) OR (rtype NOT IN (39, 47, 45, 37)) OR ((rtype=37) "
     "AND (utype=80))"},
    {5210, "/* System types by their own name, user types by the name of their storage type */"},
    {5211, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5212,
     "  WHERE (#work.type IS NULL) AND (#work.utype<100) AND (S.usertype=#work.utype) AND "
     "(S.type=#work.rtype)"},
    {5213, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5214, "  WHERE (#work.type IS NULL) AND (#work.utype>100) AND (S.type=#work.rtype)"},
    {5215,
     "  AND (S.usertype=(SELECT MIN(M.usertype) FROM systypes M WHERE (M.type=#work.rtype) AND "
     "(M.usertype<100)))"},
    {5216, "UPDATE #work SET type='varchar' WHERE (type='sysname')"},
    {5217, "UPDATE #work SET type='int' WHERE (type='intn')"},
    {5218, "UPDATE #work SET type='money' WHERE (type='moneyn')"},
    {5219, "UPDATE #work SET type='datetime' WHERE (type='datetimn')"},
    {5220, "UPDATE #work SET type='float' WHERE (type='floatn')"},
    {5221, "UPDATE #work SET type='varchar' WHERE (type='nvarchar')"},
    {5222, "UPDATE #work SET type='char' WHERE (type='nchar')"},
    {5223,
     "UPDATE #work SET length=NULL WHERE (type IS NULL) OR (type NOT IN ('varchar', 'char', 'binary', "
     "'varbinary'))"},
    {5224, "/* The size suffix */"},
    {5225, "UPDATE #work SET type=type+'('+convert(varchar(10), length)+')' WHERE (length IS NOT NULL)"},
    {5226, "SELECT colname, type FROM #work ORDER BY colid"},
    {5227, "DROP TABLE #work"},
    {5228, "<<EOF>>"},
    // Columns and datatype texts, other 4.x servers
    {5400,
     "CREATE TABLE #work (colname varchar(30) NOT NULL, colid tinyint NOT NULL, type varchar(99) NULL,"},
    {5401, "  length int NULL, rtype int NULL, utype int NULL)"},
    {5402, "INSERT #work (colname, colid, type, length, rtype, utype)"},
    {5403, "  SELECT C.name, C.colid, NULL, C.length, T.type, T.usertype"},
    {5404, "  FROM syscolumns C, systypes T"},
    {5405, "  WHERE (C.id=object_id('[@TableName]')) AND (C.usertype*=T.usertype)"},
    {5406, "/* National types: their storage type and length in characters */"},
    {5407, "UPDATE #work SET type='char', length=length/@@ncharsize WHERE (rtype=47) AND (utype=24)"},
    {5408, "UPDATE #work SET type='varchar', length=length/@@ncharsize WHERE (rtype=39) AND (utype=25)"},
    {5409,
     "UPDATE #work SET length=NULL WHERE (rtype IS NULL) OR (rtype NOT IN (39, 47, 45, 37)) OR ((rtype=37) "
     "AND (utype=80))"},
    {5410, "/* System types by their own name, user types by the name of their storage type */"},
    {5411, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5412,
     "  WHERE (#work.type IS NULL) AND (#work.utype<100) AND (S.usertype=#work.utype) AND "
     "(S.type=#work.rtype)"},
    {5413, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5414, "  WHERE (#work.type IS NULL) AND (#work.utype>100) AND (S.type=#work.rtype)"},
    {5415,
     "  AND (S.usertype=(SELECT MIN(M.usertype) FROM systypes M WHERE (M.type=#work.rtype) AND "
     "(M.usertype<100)))"},
    {5416, "UPDATE #work SET type='varchar' WHERE (type='sysname')"},
    {5417, "UPDATE #work SET type='int' WHERE (type='intn')"},
    {5418, "UPDATE #work SET type='money' WHERE (type='moneyn')"},
    {5419, "UPDATE #work SET type='datetime' WHERE (type='datetimn')"},
    {5420, "UPDATE #work SET type='float' WHERE (type='floatn')"},
    {5421, "UPDATE #work SET type='varchar' WHERE (type='nvarchar')"},
    {5422, "UPDATE #work SET type='char' WHERE (type='nchar')"},
    {5423,
     "UPDATE #work SET length=NULL WHERE (type IS NULL) OR (type NOT IN ('varchar', 'char', 'binary', "
     "'varbinary'))"},
    {5424, "/* The size suffix */"},
    {5425, "UPDATE #work SET type=type+'('+convert(varchar(10), length)+')' WHERE (length IS NOT NULL)"},
    {5426, "SELECT colname, type FROM #work ORDER BY colid"},
    {5427, "DROP TABLE #work"},
    {5428, "<<EOF>>"},
    // Columns and datatype texts, System 10 and 11
    {5600,
     "CREATE TABLE #work (colname varchar(30) NOT NULL, colid tinyint NOT NULL, type varchar(99) NULL,"},
    {5601, "  length int NULL, prec int NULL, scale int NULL, rtype int NULL, utype int NULL)"},
    {5602, "INSERT #work (colname, colid, type, length, prec, scale, rtype, utype)"},
    {5603, "  SELECT C.name, C.colid, NULL, C.length, C.prec, C.scale, T.type, T.usertype"},
    {5604, "  FROM syscolumns C, systypes T"},
    {5605, "  WHERE (C.id=object_id('[@TableName]')) AND (C.usertype*=T.usertype)"},
    {5606, "/* National types: their storage type and length in characters */"},
    {5607, "UPDATE #work SET type='char', length=length/@@ncharsize WHERE (rtype=47) AND (utype=24)"},
    {5608, "UPDATE #work SET type='varchar', length=length/@@ncharsize WHERE (rtype=39) AND (utype=25)"},
    {5609,
     "UPDATE #work SET length=NULL WHERE (rtype IS NULL) OR (rtype NOT IN (39, 47, 45, 37)) OR ((rtype=37) "
     "AND (utype=80))"},
    {5610, "/* System types by their own name, user types by the name of their storage type */"},
    {5611, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5612,
     "  WHERE (#work.type IS NULL) AND (#work.utype<100) AND (S.usertype=#work.utype) AND "
     "(S.type=#work.rtype)"},
    {5613, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5614, "  WHERE (#work.type IS NULL) AND (#work.utype>100) AND (S.type=#work.rtype)"},
    {5615,
     "  AND (S.usertype=(SELECT MIN(M.usertype) FROM systypes M WHERE (M.type=#work.rtype) AND "
     "(M.usertype<100)))"},
    {5616, "UPDATE #work SET type='varchar' WHERE (type='sysname')"},
    {5617, "UPDATE #work SET type='int' WHERE (type='intn')"},
    {5618, "UPDATE #work SET type='money' WHERE (type='moneyn')"},
    {5619, "UPDATE #work SET type='datetime' WHERE (type='datetimn')"},
    {5620, "UPDATE #work SET type='float' WHERE (type='floatn')"},
    {5621, "UPDATE #work SET type='varchar' WHERE (type='nvarchar')"},
    {5622, "UPDATE #work SET type='char' WHERE (type='nchar')"},
    {5623, "UPDATE #work SET type='decimal' WHERE (type='decimaln')"},
    {5624, "UPDATE #work SET type='numeric' WHERE (type='numericn')"},
    {5625,
     "UPDATE #work SET length=NULL WHERE (type IS NULL) OR (type NOT IN ('varchar', 'char', 'binary', "
     "'varbinary'))"},
    {5626,
     "UPDATE #work SET prec=NULL WHERE (type IS NULL) OR (type NOT IN ('float', 'numeric', 'decimal'))"},
    {5627, "UPDATE #work SET scale=NULL WHERE (type IS NULL) OR (type NOT IN ('numeric', 'decimal'))"},
    {5628, "/* The size suffix */"},
    {5629, "UPDATE #work SET type=type+'(' WHERE (prec IS NOT NULL) OR (length IS NOT NULL)"},
    {5630, "UPDATE #work SET type=type+convert(varchar(4), prec) WHERE (prec IS NOT NULL)"},
    {5631, "UPDATE #work SET type=type+convert(varchar(4), length) WHERE (length IS NOT NULL)"},
    {5632, "UPDATE #work SET type=type+','+convert(varchar(10), scale) WHERE (scale IS NOT NULL)"},
    {5633, "UPDATE #work SET type=type+')' WHERE (prec IS NOT NULL) OR (length IS NOT NULL)"},
    {5634, "SELECT colname, type FROM #work ORDER BY colid"},
    {5635, "DROP TABLE #work"},
    {5636, "<<EOF>>"},
    // Columns and datatype texts, Microsoft 6.x
    {5800,
     "CREATE TABLE #work (colname varchar(30) NOT NULL, colid tinyint NOT NULL, type varchar(99) NULL,"},
    {5801, "  length int NULL, prec int NULL, scale int NULL, rtype int NULL, utype int NULL)"},
    {5802, "INSERT #work (colname, colid, type, length, prec, scale, rtype, utype)"},
    {5803, "  SELECT C.name, C.colid, NULL, C.length, C.prec, C.scale, T.type, T.usertype"},
    {5804, "  FROM syscolumns C, systypes T"},
    {5805, "  WHERE (C.id=object_id('[@TableName]')) AND (C.usertype*=T.usertype)"},
    {5806, "UPDATE #work SET length=NULL WHERE (rtype IS NULL) OR (rtype NOT IN (39, 47, 45, 37))"},
    {5807, "/* System types by their own name, user types by the name of their storage type */"},
    {5808, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5809,
     "  WHERE (#work.type IS NULL) AND (#work.utype<100) AND (S.usertype=#work.utype) AND "
     "(S.type=#work.rtype)"},
    {5810, "UPDATE #work SET type=S.name FROM #work, systypes S"},
    {5811, "  WHERE (#work.type IS NULL) AND (#work.utype>100) AND (S.type=#work.rtype)"},
    {5812,
     "  AND (S.usertype=(SELECT MIN(M.usertype) FROM systypes M WHERE (M.type=#work.rtype) AND "
     "(M.usertype<100)))"},
    {5813, "UPDATE #work SET type='varchar' WHERE (type='sysname')"},
    {5814, "UPDATE #work SET type='int' WHERE (type='intn')"},
    {5815, "UPDATE #work SET type='money' WHERE (type='moneyn')"},
    {5816, "UPDATE #work SET type='datetime' WHERE (type='datetimn')"},
    {5817, "UPDATE #work SET type='float' WHERE (type='floatn')"},
    {5818, "UPDATE #work SET type='decimal' WHERE (type='decimaln')"},
    {5819, "UPDATE #work SET type='numeric' WHERE (type='numericn')"},
    {5820,
     "UPDATE #work SET length=NULL WHERE (type IS NULL) OR (type NOT IN ('varchar', 'char', 'binary', "
     "'varbinary'))"},
    {5821,
     "UPDATE #work SET prec=NULL WHERE (type IS NULL) OR (type NOT IN ('float', 'numeric', 'decimal'))"},
    {5822, "UPDATE #work SET scale=NULL WHERE (type IS NULL) OR (type NOT IN ('numeric', 'decimal'))"},
    {5823, "/* The size suffix */"},
    {5824, "UPDATE #work SET type=type+'(' WHERE (prec IS NOT NULL) OR (length IS NOT NULL)"},
    {5825, "UPDATE #work SET type=type+convert(varchar(10), prec) WHERE (prec IS NOT NULL)"},
    {5826, "UPDATE #work SET type=type+convert(varchar(10), length) WHERE (length IS NOT NULL)"},
    {5827, "UPDATE #work SET type=type+','+convert(varchar(10), scale) WHERE (scale IS NOT NULL)"},
    {5828, "UPDATE #work SET type=type+')' WHERE (prec IS NOT NULL) OR (length IS NOT NULL)"},
    {5829, "SELECT colname, type FROM #work ORDER BY colid"},
    {5830, "DROP TABLE #work"},
    {5831, "<<EOF>>"},
};

// The constructor attribute runs this when the binary holding it is loaded, before main in a
// normal program, so the templates are registered without an explicit call. Nothing refers to the
// function by name, and both it and the table have internal linkage. If this file is linked from a
// static library, the linker may therefore leave the object out unless it is forced in. The order
// relative to initialisers in other source files is not fixed, so the body must not rely on their
// dynamically initialised globals.
__attribute__((constructor)) void RegisterCatalogueTemplates() {
  // Hands over the whole table in one call under this module's handle, so a run added to the array
  // needs no further step here. Module() is called during loading and has to give a usable handle
  // that early.
  win::RegisterStrings(Module(), kCatalogueTemplates);
}

}  // namespace

}  // namespace schemagen
