5
create schema authorization dbo
  create table parts (id int, name varchar(30))
  create view named as select name from parts
  grant select on named to public
create index ix on parts (id) with pad_index, sorted_data_reorg
