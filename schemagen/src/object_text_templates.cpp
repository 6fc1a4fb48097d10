// The templates of the object-text reader: one per object kind and server
// version, each selecting the object's comment rows (or their count).
#include "schemagen_module.h"

namespace schemagen {

namespace {

// Holds SELECT statements over sysobjects and syscomments, cut into numbered lines. An id is
// 20000, plus 100 for 'T' or 200 for 'V', plus 10 for versions 2 and 4 or 20 for versions 3 and 5,
// plus the line number; 'T' in version 4 is thus 20110 to 20114. As they stand, the owner
// condition and the ORDER BY are SQL comments, which take effect only once their #1 and #2 marks
// are removed, and <INFO> has to be replaced before the text is valid SQL.
const win::StringEntry kObjectTextTemplates[] = {
    // 'P', version 1
    {20000, "SELECT <INFO>"},
    {20001, " FROM sysobjects O, syscomments T"},
    {20002,
     " WHERE (O.type='P') AND (T.id=O.id) AND (O.name=@proc_name) /*#1AND (O.uid=user_id(@user_name))#1*/"},
    {20003, " /*#2ORDER BY T.colid#2*/"},
    {20004, "<<EOF>>"},
    // 'P', versions 2 and 4
    {20010, "SELECT <INFO>"},
    {20011, " FROM sysobjects O, syscomments T"},
    {20012,
     " WHERE (O.type='P') AND (T.id=O.id) AND (O.name=@proc_name) /*#1AND (O.uid=user_id(@user_name))#1*/"},
    {20013, " /*#2ORDER BY T.colid2, T.colid#2*/"},
    {20014, "<<EOF>>"},
    // 'P', versions 3 and 5
    {20020, "SELECT <INFO>"},
    {20021, " FROM sysobjects O, syscomments T"},
    {20022,
     " WHERE (O.type='P') AND (T.id=O.id) AND (O.name=@proc_name) AND (T.texttype & 4 = 0) /*#1AND "
     "(O.uid=user_id(@user_name))#1*/"},
    {20023, " /*#2ORDER BY T.colid#2*/"},
    {20024, "<<EOF>>"},
    // 'T', version 1
    {20100, "SELECT <INFO>"},
    {20101, " FROM sysobjects O, syscomments T"},
    {20102,
     " WHERE (O.type='TR') AND (T.id=O.id) AND (O.name=@trig_name) /*#1AND (O.uid=user_id(@user_name))#1*/"},
    {20103, " /*#2ORDER BY T.colid#2*/"},
    {20104, "<<EOF>>"},
    // 'T', versions 2 and 4
    {20110, "SELECT <INFO>"},
    {20111, " FROM sysobjects O, syscomments T"},
    {20112,
     " WHERE (O.type='TR') AND (T.id=O.id) AND (O.name=@trig_name) /*#1AND (O.uid=user_id(@user_name))#1*/"},
    {20113, " /*#2ORDER BY T.colid2, T.colid#2*/"},
    {20114, "<<EOF>>"},
    // 'T', versions 3 and 5
    {20120, "SELECT <INFO>"},
    {20121, " FROM sysobjects O, syscomments T"},
    {20122,
     " WHERE (O.type='TR') AND (T.id=O.id) AND (O.name=@trig_name) AND (T.texttype & 4 = 0) /*#1AND "
     "(O.uid=user_id(@user_name))#1*/"},
    {20123, " /*#2ORDER BY T.colid#2*/"},
    {20124, "<<EOF>>"},
    // 'V', version 1
    {20200, "SELECT <INFO>"},
    {20201, " FROM sysobjects O, syscomments T"},
    {20202,
     " WHERE (O.type='V') AND (T.id=O.id) AND (O.name=@view_name) /*#1AND (O.uid=user_id(@user_name))#1*/"},
    {20203, " /*#2ORDER BY T.colid#2*/"},
    {20204, "<<EOF>>"},
    // 'V', versions 2 and 4
    {20210, "SELECT <INFO>"},
    {20211, " FROM sysobjects O, syscomments T"},
    {20212,
     " WHERE (O.type='V') AND (T.id=O.id) AND (O.name=@view_name) /*#1AND (O.uid=user_id(@user_name))#1*/"},
    {20213, " /*#2ORDER BY T.colid2, T.colid#2*/"},
    {20214, "<<EOF>>"},
    // 'V', versions 3 and 5
    {20220, "SELECT <INFO>"},
    {20221, " FROM sysobjects O, syscomments T"},
    {20222,
     " WHERE (O.type='V') AND (T.id=O.id) AND (O.name=@view_name) AND (T.texttype & 4 = 0) /*#1AND "
     "(O.uid=user_id(@user_name))#1*/"},
    {20223, " /*#2ORDER BY T.colid#2*/"},
    {20224, "<<EOF>>"},
};

// Runs when the module is loaded, before ordinary calls can ask for a line. Module() builds its
// handle on first use, so it works this early whatever the order of the other static objects. The
// entries go under the same handle that the module's other string lookups pass to LoadLine, so
// their ids must not collide with those of other runs.
__attribute__((constructor)) void RegisterObjectTextTemplates() {
  win::RegisterStrings(Module(), kObjectTextTemplates);
}

}  // namespace

}  // namespace schemagen
