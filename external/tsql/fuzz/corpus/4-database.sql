4
create database sales on data1 = 10 log on log1 = 2 with override
