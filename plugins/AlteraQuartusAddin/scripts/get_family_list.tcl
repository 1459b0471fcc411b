load_package device

set fp [open families.txt "w"]
set families [get_family_list]

# Write families to a file:
foreach family $families {
	puts $fp $family
}
close $fp
