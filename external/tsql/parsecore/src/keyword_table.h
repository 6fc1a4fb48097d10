// Keyword codes and their texts. Codes are numbered from 256 in alphabetical
// order, except ELSE (260), ROLLBACK (370) and UPDATE (392), whose codes
// clients compare.
#pragma once

#include <cstdint>

namespace parsecore {

struct KeywordEntry {
  uint32_t code;
  const char* text;
};

inline constexpr KeywordEntry kKeywords[] = {
    {256, "ADD"},         {257, "ALL"},          {258, "ALTER"},
    {259, "AND"},         {260, "ELSE"},         {261, "ANY"},
    {262, "AS"},          {263, "ASC"},          {264, "AUTHORIZATION"},
    {265, "AVG"},         {266, "BEGIN"},        {267, "BETWEEN"},
    {268, "BREAK"},       {269, "BROWSE"},       {270, "BULK"},
    {271, "BY"},          {272, "CASCADE"},      {273, "CASE"},
    {274, "CHECK"},       {275, "CHECKPOINT"},   {276, "CLOSE"},
    {277, "CLUSTERED"},   {278, "COALESCE"},     {279, "COMMIT"},
    {280, "COMMITTED"},   {281, "COMPUTE"},      {282, "CONFIRM"},
    {283, "CONSTRAINT"},  {284, "CONTINUE"},     {285, "CONTROLROW"},
    {286, "CONVERT"},     {287, "COUNT"},        {288, "CREATE"},
    {289, "CURRENT"},     {290, "CURSOR"},       {291, "DATABASE"},
    {292, "DBCC"},        {293, "DEALLOCATE"},   {294, "DECLARE"},
    {295, "DEFAULT"},     {296, "DELETE"},       {297, "DESC"},
    {298, "DISK"},        {299, "DISTINCT"},     {300, "DOUBLE"},
    {301, "DROP"},        {302, "DUMMY"},        {303, "DUMP"},
    {304, "END"},         {305, "ERRLVL"},       {306, "ERROREXIT"},
    {307, "ESCAPE"},      {308, "EXCEPT"},       {309, "EXEC"},
    {310, "EXECUTE"},     {311, "EXISTS"},       {312, "EXIT"},
    {313, "FETCH"},       {314, "FILLFACTOR"},   {315, "FOR"},
    {316, "FOREIGN"},     {317, "FROM"},         {318, "GOTO"},
    {319, "GRANT"},       {320, "GROUP"},        {321, "HAVING"},
    {322, "HOLDLOCK"},    {323, "IDENTITY"},     {324, "IDENTITY_INSERT"},
    {325, "IF"},          {326, "IN"},           {327, "INDEX"},
    {328, "INSERT"},      {329, "INTERSECT"},    {330, "INTO"},
    {331, "IS"},          {332, "ISOLATION"},    {333, "KEY"},
    {334, "KILL"},        {335, "LEVEL"},        {336, "LIKE"},
    {337, "LINENO"},      {338, "LOAD"},         {339, "MAX"},
    {340, "MIN"},         {341, "MIRROREXIT"},   {342, "NATIONAL"},
    {343, "NOCHECK"},     {344, "NONCLUSTERED"}, {345, "NOT"},
    {346, "NULL"},        {347, "NULLIF"},       {348, "OF"},
    {349, "OFF"},         {350, "OFFSETS"},      {351, "ON"},
    {352, "ONCE"},        {353, "ONLY"},         {354, "OPEN"},
    {355, "OPTION"},      {356, "OR"},           {357, "ORDER"},
    {358, "OUTPUT"},      {359, "OVER"},         {360, "PERM"},
    {361, "PERMANENT"},   {362, "PIPE"},         {363, "PLAN"},
    {364, "PRECISION"},   {365, "PREPARE"},      {366, "PRIMARY"},
    {367, "PRINT"},       {368, "PRIVILEGES"},   {369, "PROC"},
    {370, "ROLLBACK"},    {371, "PROCEDURE"},    {372, "PROCESSEXIT"},
    {373, "PUBLIC"},      {374, "RAISERROR"},    {375, "READ"},
    {376, "READTEXT"},    {377, "RECONFIGURE"},  {378, "REFERENCES"},
    {379, "REPEATABLE"},  {380, "REPLICATION"},  {381, "RETURN"},
    {382, "REVOKE"},      {383, "ROLE"},         {384, "ROWCOUNT"},
    {385, "RULE"},        {386, "SAVE"},         {387, "SCHEMA"},
    {388, "SELECT"},      {389, "SERIALIZABLE"}, {390, "SET"},
    {391, "SETUSER"},     {392, "UPDATE"},       {393, "SHARED"},
    {394, "SHUTDOWN"},    {395, "SOME"},         {396, "STATISTICS"},
    {397, "SUM"},         {398, "TABLE"},        {399, "TAPE"},
    {400, "TEMP"},        {401, "TEMPORARY"},    {402, "TEXTSIZE"},
    {403, "THEN"},        {404, "TO"},           {405, "TRAN"},
    {406, "TRANSACTION"}, {407, "TRIGGER"},      {408, "TRUNCATE"},
    {409, "TSEQUAL"},     {410, "UNCOMMITTED"},  {411, "UNION"},
    {412, "UNIQUE"},      {413, "UPDATETEXT"},   {414, "USE"},
    {415, "USER"},        {416, "USING"},        {417, "VALUES"},
    {418, "VARYING"},     {419, "VIEW"},         {420, "WAITFOR"},
    {421, "WHEN"},        {422, "WHERE"},        {423, "WHILE"},
    {424, "WITH"},        {425, "WORK"},         {426, "WRITETEXT"},
};

}  // namespace parsecore
