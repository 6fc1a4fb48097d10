3
-- only a comment
/* and another */
