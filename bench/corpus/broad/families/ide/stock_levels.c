/* Keeps the stock levels of the village shop and says what to reorder. */
#include <stdio.h>
#include <string.h>

/* One static table feeds both results: main lists the items at or below their threshold, then
   prints the summed quantity times price. */
#define SHELF_COUNT 6

struct item {
    char name[32];
    int on_shelf;
    int reorder_at;
    double unit_price;
};

static struct item shelf[SHELF_COUNT] = {
    {"oat milk", 14, 10, 1.65},
    {"sourdough loaf", 3, 6, 3.20},
    {"free range eggs", 22, 12, 0.35},
    {"honey, local", 7, 4, 6.50},
    {"apple juice", 9, 8, 2.10},
    {"firelighters", 2, 5, 1.99},
};

static int needs_reorder(const struct item *it)
{
    /* The bound is inclusive: 8 left against a threshold of 8 would be listed, while the apple
       juice, 9 against 8, is not. */
    return it->on_shelf <= it->reorder_at;
}

static double shelf_value(void)
{
    double total = 0;
    for (int i = 0; i < SHELF_COUNT; i++)
        total += shelf[i].on_shelf * shelf[i].unit_price;
    return total;
}

int main(void)
{
    for (int i = 0; i < SHELF_COUNT; i++)
        if (needs_reorder(&shelf[i]))
            printf("reorder %s (%d left)\n", shelf[i].name, shelf[i].on_shelf);
    printf("stock on the shelves: %.2f\n", shelf_value());
    return 0;
}
