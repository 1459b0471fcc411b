[ -t 1 ] && clear
echo "### Running Tervalon Tcl Shell "
cd %{TRV_TCL_SH_PATH} || exit 1
pwd
sh ./trvtclsh.sh -s %{SCRIPT_PATH} -session_path %{SESSION_PATH}
ret_code=$?
exit $ret_code
