1
select 'unclosed string from t
/* unclosed comment
