1
declare c cursor for select id from orders
open c
