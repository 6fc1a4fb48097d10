1
select 1--2
select 3 - -4
print "--not a comment"
