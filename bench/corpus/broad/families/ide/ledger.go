// Package ledger adds up the shared expenses of a house and says who owes whom.
package ledger

import (
	"fmt"
	"sort"
)

// Expense is one payment made for the whole house.
type Expense struct {
	Payer  string
	Amount float64
	Note   string
}

// Balance is what one housemate is owed (positive) or owes (negative).
type Balance struct {
	Name   string
	Amount float64
}

// Settle spreads every expense evenly over the housemates.
func Settle(housemates []string, expenses []Expense) []Balance {
	share := map[string]float64{}
	total := 0.0
	for _, e := range expenses {
		share[e.Payer] += e.Amount
		total += e.Amount
	}
	each := total / float64(len(housemates))
	balances := make([]Balance, 0, len(housemates))
	for _, h := range housemates {
		balances = append(balances, Balance{h, share[h] - each})
	}
	sort.Slice(balances, func(i, j int) bool { return balances[i].Amount > balances[j].Amount })
	return balances
}

// Describe says one balance in words.
func Describe(b Balance) string {
	if b.Amount >= 0 {
		return fmt.Sprintf("%s is owed %.2f", b.Name, b.Amount)
	}
	return fmt.Sprintf("%s owes %.2f", b.Name, -b.Amount)
}
