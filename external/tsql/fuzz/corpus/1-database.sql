1
create database sales on default = 4, data1 = 10 log on log1 = 2 for load
