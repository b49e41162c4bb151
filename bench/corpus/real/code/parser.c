/* Reads the calculator's expressions, one token at a time */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

/* Both functions read through one shared cursor, which must point into a terminated string before
   either runs. */
struct token {
    int kind;
    double value;
};

static const char *cursor;

static int peek_char(void)
{
    while (isspace((unsigned char)*cursor))
        cursor++;
    return *cursor;
}

double parse_number(void)
{
    char *end;
    double value = strtod(cursor, &end);
    /* strtod sets end to cursor when nothing converts, so a typed 0 still counts as a number. */
    if (end == cursor) {
        fprintf(stderr, "expected a number near '%s'\n", cursor);
        exit(2);
    }
    cursor = end;
    return value;
}
