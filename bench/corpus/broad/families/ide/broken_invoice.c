/* Prints the invoice for one month of allotment rent. */
#include <stdio.h>

struct plot {
    int number;
    double rent;
};

static double invoice_total(const struct plot *plots, int count)
{
    double total = 0
    for (int i = 0; i < count; i++)
        total += plots[i].rent;
    return total;
}

int main(void)
{
    struct plot plots[] = {{4, 12.50}, {9, 18.00}, {14, 12.50}};
    printf("total due: %.2f\n", invoice_total(plots, 3));
    return totl;
}
