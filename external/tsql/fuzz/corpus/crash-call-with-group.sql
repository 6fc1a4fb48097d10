1
sp;1 x
