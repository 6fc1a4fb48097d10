4
declare c cursor for
open
fetch c into
close
