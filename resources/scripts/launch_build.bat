@echo off
CALL %{TRV_TCL_SH_FILE_PATH} -s %{SCRIPT_PATH} -session_path %{SESSION_PATH} || goto :FAIL
echo "Success!"
EXIT /B 0
:FAIL
echo "Failed!"
EXIT /B 1
