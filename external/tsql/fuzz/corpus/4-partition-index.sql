4
alter database sales on data2 = 4 log on log2 with override for load
alter table orders partition 8
alter table orders unpartition
create unique nonclustered index ix on orders (id desc, qty asc) with fillfactor = 80, max_rows_per_page = 4, ignore_dup_row on seg1
