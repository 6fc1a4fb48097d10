5
create trigger on for as
insert into values ( ,, )
update set = where
