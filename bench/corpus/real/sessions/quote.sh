# The heading, blank line and three lines of one font that a terminal window
# capture was once named after the wrong line of.
printf "Kitchen Renovation Quote\n\nCabinets and countertops estimate\nOwner: Dana Whitfield\nStatus: approved\n"
[[ ${1:-} == --print ]] || exec sleep infinity
