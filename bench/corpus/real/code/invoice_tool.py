"""Monthly invoices for the bakery's wholesale customers."""
import csv
import sys
from datetime import date

VAT_RATE = 0.2


def load_orders(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def invoice_total(orders, customer):
    net = sum(float(o["amount"]) for o in orders if o["customer"] == customer)
    return round(net * (1 + VAT_RATE), 2)


def main(month):
    orders = load_orders(f"orders-{month}.csv")
    for customer in sorted({o["customer"] for o in orders}):
        print(f"{customer}: {invoice_total(orders, customer):.2f}")
    print("Printed on", date.today().isoformat())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "march")
