1
12 /* a comment after the value */
