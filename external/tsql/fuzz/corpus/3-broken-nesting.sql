3
select ((((((((((((a + (b * (c - (d / (e % ))))))))
select case when then end
exec @ = ;
