1
select a from t where a between 1 and @b and c not like "x%" escape "!"
select convert(char(10), getdate(), 101), -@a * (2 + 3) % 4, ~@mask & 0x0f | 8 ^ 2
select a, t.b from db..t holdlock, u where t.a *= u.a and t.b =* u.b and not t.c !> 3
select type, count(*), sum(price), avg(distinct price) from titles group by all type having count(*) > 1
select price from titles compute sum(price) by type
select "it""s", 'it''s', $12.50, 1.5e-3, null, @@spid
